// The rule of the classic cushioned door leaves: a growing velocity, thrown back for a
// moment in a cushion zone near each end, then creeping on to the end.
#pragma once

#include "platform/api.h"

namespace game {

/// The working state of one cushioned leaf, in its own signs (`KokL` mirrors `KokR`).
struct CushionState {
    bool isOpen = false;
    bool isClose = false;
    bool isTimer = false;   ///< the opening cushion acts
    bool isTimer2 = false;  ///< the closing cushion acts
    float time = 0;         ///< how long the opening cushion has acted
    float time2 = 0;        ///< how long the closing cushion has acted
    float xxx = 0;          ///< opening velocity along x
    float yyy = 0;          ///< closing velocity along x
};

/// What the leaf shows and sounds; empty parts do nothing.
struct CushionParts {
    platform::ObjectRef MoveObj0;  ///< shown while opening
    platform::ObjectRef MoveObj;   ///< shown while closing
    platform::ObjectRef MoveObj2;  ///< shown on the last stretch
    platform::SourceRef source;
    platform::ClipRef arrived;     ///< played at either end
};

/// The `KokR` numbers, mirrored by `sign` (-1 for `KokL`). All tests are made on the
/// position along the opening direction, so the mirrored leaf takes the same branches.
struct CushionLeaf {
    float sign;  ///< +1 opens towards +x, -1 towards -x

    platform::Vec3 closed() const { return {sign * 1.1f, 1.9f, 0}; }
    /// Start: closed position, cushion times cleared, start velocities.
    void reset(platform::ObjectRef leaf, CushionState& s) const;
    void frame(platform::ObjectRef leaf, CushionState& s, const CushionParts& parts, float dt) const;
    bool canOpen(platform::ObjectRef leaf) const { return u(leaf) < 3.3f; }
    bool canClose(platform::ObjectRef leaf) const { return u(leaf) > 1.1f; }

private:
    float u(platform::ObjectRef leaf) const { return sign * leaf.position().x; }
};

}  // namespace game
