// The rule of the classic two-speed door leaves: 1 unit a second, half that near each end.
#pragma once

#include <optional>

#include "platform/api.h"

namespace game {

/// What a leaf shows and sounds while it runs; empty parts do nothing.
struct LeafParts {
    platform::ObjectRef MoveObj;   ///< shown on the fast stretch
    platform::ObjectRef MoveObj2;  ///< shown on the slow stretch
    platform::SourceRef source;    ///< plays `arrived` at either end
    platform::ClipRef arrived;
};

/// One leaf's numbers. `sign` is +1 for a leaf opening towards +x and -1 towards -x; every
/// threshold is a world x, and "beyond" means further in the opening direction.
struct TwoSpeedLeaf {
    float sign;                             ///< opening direction along x
    platform::Vec3 closed;                  ///< put here at start and when closing ends
    float fastUntil;                        ///< opening slows beyond this x
    float openEnd;                          ///< opening ends at or beyond this x
    std::optional<platform::Vec3> putOpen;  ///< put here when opening ends (else left where it stopped)
    float closeFastUntil;                   ///< closing slows short of this x
    float closedEnd;                        ///< closing ends short of this x
    const char* openedLog;                  ///< debug line at the open end, or nullptr
    const char* closedLog;                  ///< debug line at the closed end, or nullptr

    void openStep(platform::ObjectRef leaf, bool& isOpen, const LeafParts& parts, float dt) const;
    void closeStep(platform::ObjectRef leaf, bool& isClose, const LeafParts& parts, float dt) const;
    /// Whether the leaf is short of its open end / beyond its closed end.
    bool canOpen(platform::ObjectRef leaf) const { return u(leaf) < sign * openEnd; }
    bool canClose(platform::ObjectRef leaf) const { return u(leaf) > sign * closedEnd; }

private:
    /// Position along the opening direction (negation is exact, so the mirrored tests agree).
    float u(platform::ObjectRef leaf) const { return sign * leaf.position().x; }
};

}  // namespace game
