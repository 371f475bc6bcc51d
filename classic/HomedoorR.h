// Right platform-door panel of the classic stages, and whether the platform door is closed.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Slides the right panel along its local x axis between 0.406 (closed) and 0.45 (open);
/// opened and closed by the door switch together with the train doors.
class HomedoorR : public platform::Behaviour {
public:
    platform::ObjectRef DoorOK;       ///< the platform door is closed
    platform::ObjectRef TeishiitiOK;  ///< the train stands at its stopping position

    bool isOpen = false;   ///< the panel is moving open
    bool isClose = false;  ///< the panel is moving closed

    static inline bool homedoorclosed = true;  ///< the panel is at or inside its closed position

    void onStart() override;
    void onFrame() override;

    void TappedOpen();
    void TappedClose();

    static void describe(platform::ClassBuilder<HomedoorR>& c);
};

}  // namespace game
