// Left leaf of the subway run's platform door.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Slides the left platform-door leaf along its local x axis between 39.9 (closed) and
/// 36.1 (open). The right leaf alone publishes the platform-door state.
class HomedoorLnew : public platform::Behaviour {
public:
    bool isOpen = false;   ///< the leaf is moving open
    bool isClose = false;  ///< the leaf is moving closed

    void onStart() override;
    void onFrame() override;

    void TappedOpen();
    void TappedClose();

    static void describe(platform::ClassBuilder<HomedoorLnew>& c);
};

}  // namespace game
