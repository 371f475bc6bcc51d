// PanelSlide: how a platform-door panel slides between its closed and open ends.
#pragma once

#include "platform/api.h"

namespace game {

/// A panel sliding along its local x at a fixed speed. Each frame the end is tested before
/// the move, so an opening stops one step past its end, and a closing is set down at the
/// closed position and still moved one step further. The subway run's and the classic
/// stages' platform doors differ only in these numbers.
struct PanelSlide {
    float openEnd;            ///< local x at which an opening ends
    float closedEnd;          ///< local x at which a closing ends
    platform::Vec3 closed;    ///< local position the panel is set down at
    float speed;              ///< units per second
    bool opensTowardsPlusX;

    /// One frame of an opening; clears `isOpen` (and logs "Opened") at the end.
    void open(platform::ObjectRef panel, bool& isOpen, float dt) const {
        const float x = panel.localPosition().x;
        if (opensTowardsPlusX ? x >= openEnd : x <= openEnd) {
            isOpen = false;
            platform::debugLog("Opened");
        }
        panel.translate({(opensTowardsPlusX ? speed : -speed) * dt, 0, 0});
    }
    /// One frame of a closing; clears `isClose` (and logs "Closed") past the end.
    void close(platform::ObjectRef panel, bool& isClose, float dt) const {
        const float x = panel.localPosition().x;
        if (opensTowardsPlusX ? x < closedEnd : x > closedEnd) {
            isClose = false;
            platform::debugLog("Closed");
            panel.setLocalPosition(closed);
        }
        panel.translate({(opensTowardsPlusX ? -speed : speed) * dt, 0, 0});
    }
    /// A command towards an end the panel has already reached starts no movement.
    bool canOpen(platform::ObjectRef panel) const {
        const float x = panel.localPosition().x;
        return opensTowardsPlusX ? x < openEnd : x > openEnd;
    }
    bool canClose(platform::ObjectRef panel) const {
        const float x = panel.localPosition().x;
        return opensTowardsPlusX ? x > closedEnd : x < closedEnd;
    }
};

}  // namespace game
