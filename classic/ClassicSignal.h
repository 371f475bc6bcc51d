// The departure-time rule both classic signals share.
#pragma once

#include <array>

#include "platform/api.h"

namespace game {

/// Departure times of stations 1 to 4 (the last station never clears) and the aspect rule:
/// proceed once the clock is past the station's time and the train is not moving; with it,
/// station 2 releases `Huruhashileave` and station 3 `Shinumaleave`, which stay shown.
struct ClassicSignal {
    std::array<float, 4> departAfter;  ///< `TimeTime` to pass at stations 1 to 4

    void update(platform::ObjectRef shinko, platform::ObjectRef huruhashileave, platform::ObjectRef shinumaleave,
                bool moving) const;
};

}  // namespace game
