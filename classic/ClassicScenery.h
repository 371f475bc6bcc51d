// The moving scenery of a classic stage: where it stands, when it jumps, how it brakes.
#pragma once

#include <span>

#include "platform/api.h"

namespace game {

/// One controller's scenery numbers and the two motions every classic controller runs:
/// braking into the station and accelerating out of it until the jump to the next one.
struct ClassicScenery {
    platform::Vec3 station;       ///< `Back11`... at the station
    platform::Vec3 stationBack2;  ///< `Back2` at the station
    float jumpAfter;              ///< the jump comes once x of a tested scenery exceeds it
    platform::Vec3 jump;          ///< `Back11`... put here at the jump
    platform::Vec3 jumpBack2;     ///< `Back2` put here at the jump
    float speedAfterJump;         ///< the arrival starts at this speed
    float braking;                ///< speed lost per second on arrival

    /// Puts the station sceneries and `Back2` at their station positions.
    void putAtStation(std::span<const platform::ObjectRef> backs, platform::ObjectRef back2) const;

    /// Arrival step: brakes and moves; at rest, sets the scenery down at the station and
    /// clears `startGame`.
    void arrive(std::span<const platform::ObjectRef> backs, platform::ObjectRef back2, float& speed,
                bool& startGame, float dt) const;

    /// Departure step: accelerates at 1 unit/s² and moves; when one of `tested` has passed
    /// the jump line, puts the scenery at the jump, starts the arrival and answers true
    /// (the caller then advances its station).
    bool depart(std::span<const platform::ObjectRef> backs, std::span<const platform::ObjectRef> tested,
                platform::ObjectRef back2, float& speed, bool& startGame, bool& tappedBuzz, float dt) const;
};

}  // namespace game
