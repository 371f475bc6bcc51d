// A classic cushioned door leaf opening towards -x.
#pragma once

#include "classic/CushionLeaf.h"
#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Runs with a growing velocity, is thrown back for a moment in a cushion zone near each
/// end, then creeps on to the end. The scene's door controls call its handlers.
class KokL : public platform::Behaviour {
public:
    bool isOpen = false;   ///< the leaf is opening
    bool isClose = false;  ///< the leaf is closing

    void onStart() override;
    void onFrame() override;

    void TappedOpen();
    void TappedClose();

    static void describe(platform::ClassBuilder<KokL>& c);

private:
    bool isTimer = false;   ///< the opening cushion acts
    bool isTimer2 = false;  ///< the closing cushion acts
    float time = 0;         ///< how long the opening cushion has acted
    float time2 = 0;        ///< how long the closing cushion has acted
    float xxx = 0;          ///< opening velocity along x
    float yyy = 0;          ///< closing velocity along x
};

}  // namespace game
