// The rule of the classic cushioned door leaves.
#include "classic/CushionLeaf.h"

namespace game {

// Moves a door leaf by two velocities, one for opening and one for closing, that persist in
// `CushionState` between frames. A caller resets the leaf, raises `isOpen` or `isClose`, and calls
// the frame step until the flag drops at the end of travel. Near each end a timer flag brakes the
// leaf for a moment before it creeps on.
void CushionLeaf::reset(platform::ObjectRef leaf, CushionState& s) const {
    leaf.setPosition(closed());
    s.time = 0;
    s.time2 = 0;
    s.xxx = sign * 0.1f;
    s.yyy = sign * -2.0f;
}

// The steps run in order on the same velocities, and each test reads the position anew, so one
// frame can move the leaf several times. At 2.49 with a = 1.5 and dt = 0.02 it moves 0.0304 into
// the open zone, and step 3 brakes it in that same frame.
void CushionLeaf::frame(platform::ObjectRef leaf, CushionState& s, const CushionParts& parts, float dt) const {
    // Velocities along the opening direction; written back at the end.
    float a = sign * s.xxx;
    float b = sign * s.yyy;
    auto move = [&](float v) { leaf.translate({sign * v * dt, 0, 0}); };
    auto inOpenZone = [&] { return u(leaf) >= 2.5f && u(leaf) <= 2.6f; };
    auto inCloseZone = [&] { return u(leaf) >= 1.5f && u(leaf) <= 1.8f; };

    // 1. Opening.
    if (s.isOpen) {
        b = -2;
        parts.MoveObj0.show();
        if (u(leaf) < 2.5f) {
            a += dt;
            move(a);
        }
        if (inOpenZone() && s.time <= 0.4f) s.isTimer = true;
        if (inOpenZone() && s.time >= 0.4f) {
            a += 0.5f * dt;
            move(a);
        }
        // 2.6f widens to slightly less than 2.6, so a leaf exactly on the zone's edge counts as
        // inside it, not past it.
        if (static_cast<double>(u(leaf)) > 2.6) {
            parts.MoveObj2.show();
            a += 0.5f * dt;
            move(a);
            if (u(leaf) >= 3.3f) {
                parts.MoveObj0.hide();
                parts.MoveObj.hide();
                parts.MoveObj2.hide();
                parts.source.playOnce(parts.arrived);
                s.isOpen = false;
                // Without this the next opening would find the time used up and skip its cushion.
                s.time = 0;
                b = -2;
            }
        }
    }

    // 2. Closing.
    if (s.isClose) {
        a = 2;
        parts.MoveObj.show();
        if (u(leaf) >= 1.8f) {
            b += 0.2f * dt;
            move(b);
        }
        if (inCloseZone() && s.time2 <= 0.4f) s.isTimer2 = true;
        if (inCloseZone() && s.time2 >= 0.4f) {
            b -= 0.5f * dt;
            move(b);
        }
        if (u(leaf) >= 1.1f && u(leaf) <= 1.5f) {
            b -= 0.5f * dt;
            move(b);
            parts.MoveObj.hide();
            parts.MoveObj2.show();
        }
        if (u(leaf) < 1.1f) {
            parts.MoveObj0.hide();
            parts.MoveObj.hide();
            parts.MoveObj2.hide();
            parts.source.playOnce(parts.arrived);
            s.isClose = false;
            leaf.setPosition(closed());
            s.time2 = 0;
            a = 0.1f;
        }
    }

    // 3. Opening cushion: thrown back for 0.4 s.
    if (s.isTimer) {
        platform::debugLog("isTimer");
        a -= 5 * dt;
        move(a);
        s.time += dt;
        if (s.time > 0.4f) s.isTimer = false;
    }

    // 4. Closing cushion; step 2 sets it again while still in the zone, up to 0.4 s.
    if (s.isTimer2) {
        platform::debugLog("isTimer2");
        b += 5 * dt;
        move(b);
        s.time2 += dt;
        if (s.time2 > 0.3f) s.isTimer2 = false;
    }

    // 5. Never past the closed position.
    if (u(leaf) < 1.1f) leaf.setPosition(closed());

    s.xxx = sign * a;
    s.yyy = sign * b;
}

}  // namespace game
