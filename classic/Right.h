// A classic two-speed door leaf opening towards +x.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Slides along x between 1.1 (closed) and 3.3 (open) at 1 unit a second, half
/// that over the last stretch before each end. The scene's door controls call its handlers.
class Right : public platform::Behaviour {
public:
    platform::ClipRef sound1;         ///< not played
    platform::ClipRef sound2;         ///< played at either end
    platform::ObjectRef OpenObj;      ///< shown from an open press to the next close press
    platform::ObjectRef CloseObj;     ///< shown from a close press to the next open press
    platform::ObjectRef MoveObj;      ///< shown on the fast stretch
    platform::ObjectRef MoveObj2;     ///< shown on the slow stretch
    platform::ObjectRef Openbuttun;   ///< the open button, shown while it is the usable one
    platform::ObjectRef Closebuttun;  ///< the close button, likewise
    bool isOpen = false;   ///< the leaf is opening
    bool isClose = false;  ///< the leaf is closing

    void onStart() override;
    void onFrame() override;

    void TappedOpen();
    void TappedClose();

    static void describe(platform::ClassBuilder<Right>& c);

private:
    platform::SourceRef source_;  ///< the audio source of the leaf's own object
};

}  // namespace game
