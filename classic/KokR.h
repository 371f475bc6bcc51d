// A classic cushioned door leaf opening towards +x.
#pragma once

#include "classic/CushionLeaf.h"
#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Runs with a growing velocity, is thrown back for a moment in a cushion zone near each
/// end, then creeps on to the end. The scene's door controls call its handlers.
class KokR : public platform::Behaviour {
public:
    platform::ClipRef sound1;      ///< not played
    platform::ClipRef sound2;      ///< played at either end
    platform::ObjectRef OpenObj;   ///< shown from an open press to the next close press
    platform::ObjectRef CloseObj;  ///< shown from a close press to the next open press
    platform::ObjectRef MoveObj0;  ///< shown while opening
    platform::ObjectRef MoveObj;   ///< shown while closing
    platform::ObjectRef MoveObj2;  ///< shown on the last stretch
    bool isOpen = false;   ///< the leaf is opening
    bool isClose = false;  ///< the leaf is closing

    void onStart() override;
    void onFrame() override;

    void TappedOpen();
    void TappedClose();

    static void describe(platform::ClassBuilder<KokR>& c);

private:
    platform::SourceRef source_;  ///< the audio source of the leaf's own object
    bool isTimer = false;   ///< the opening cushion acts
    bool isTimer2 = false;  ///< the closing cushion acts
    float time = 0;         ///< how long the opening cushion has acted
    float time2 = 0;        ///< how long the closing cushion has acted
    float xxx = 0;          ///< opening velocity along x
    float yyy = 0;          ///< closing velocity along x
};

}  // namespace game
