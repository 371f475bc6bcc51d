// Left platform-door panel of the classic stages.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Slides the left panel along its local x axis between 0.5 (closed) and 0.45 (open).
class HomedoorL : public platform::Behaviour {
public:
    bool isOpen = false;   ///< the panel is moving open
    bool isClose = false;  ///< the panel is moving closed

    void onStart() override;
    void onFrame() override;

    void TappedOpen();
    void TappedClose();

    static void describe(platform::ClassBuilder<HomedoorL>& c);
};

}  // namespace game
