// A classic two-speed door leaf opening towards -x.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Slides along x between -14.5 (closed) and -16.7 (open) at 1 unit a second, half
/// that over the last stretch before each end. The scene's door controls call its handlers.
class Left2 : public platform::Behaviour {
public:
    bool isOpen = false;   ///< the leaf is opening
    bool isClose = false;  ///< the leaf is closing

    void onStart() override;
    void onFrame() override;

    void TappedOpen();
    void TappedClose();

    static void describe(platform::ClassBuilder<Left2>& c);
};

}  // namespace game
