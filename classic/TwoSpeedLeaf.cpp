// The rule of the classic two-speed door leaves: 1 unit a second, half that near each end.
#include "classic/TwoSpeedLeaf.h"

namespace game {

// Advances a leaf by one frame, fast or slow by position, and on arrival clears the caller's flag,
// hides the indicators and plays the sound. Callers repeat the step while their flag is set.
void TwoSpeedLeaf::openStep(platform::ObjectRef leaf, bool& isOpen, const LeafParts& parts, float dt) const {
    parts.MoveObj.show();
    // Scaling both sides by sign lets one test serve both directions: with sign -1 and a limit of
    // -3, x = -2 gives 2 <= 3, still fast.
    if (u(leaf) <= sign * fastUntil) {
        leaf.translate({sign * dt, 0, 0});
        return;
    }
    parts.MoveObj.hide();
    parts.MoveObj2.show();
    leaf.translate({sign * 0.5f * dt, 0, 0});
    if (u(leaf) < sign * openEnd) return;
    parts.MoveObj.hide();
    parts.MoveObj2.hide();
    parts.source.playOnce(parts.arrived);
    isOpen = false;
    if (openedLog) platform::debugLog(openedLog);
    if (putOpen) leaf.setPosition(*putOpen);
}

void TwoSpeedLeaf::closeStep(platform::ObjectRef leaf, bool& isClose, const LeafParts& parts, float dt) const {
    parts.MoveObj.show();
    if (u(leaf) >= sign * closeFastUntil) {
        leaf.translate({-sign * dt, 0, 0});
        return;
    }
    parts.MoveObj.hide();
    parts.MoveObj2.show();
    leaf.translate({-sign * 0.5f * dt, 0, 0});
    if (u(leaf) >= sign * closedEnd) return;
    parts.MoveObj.hide();
    parts.MoveObj2.hide();
    parts.source.playOnce(parts.arrived);
    isClose = false;
    if (closedLog) platform::debugLog(closedLog);
    // Closing stops only once past closedEnd, by up to 0.01 at 0.02 s a frame; this removes the
    // overshoot.
    leaf.setPosition(closed);
}

}  // namespace game
