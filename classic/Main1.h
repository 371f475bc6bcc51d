// Classic four-station stage controller with few passengers.
#pragma once

#include <array>
#include <vector>

#include "classic/FourStationStage.h"

namespace game {

/// Runs a four-station classic stage with two passengers each way.
class Main1 : public FourStationStage<Main1> {
public:
    // passengers of stations 2 to 4, hidden until their station comes
    platform::ObjectRef In21, In22, Out21, Out22, In31, In32, Out31, Out32, Out41, Out42;

    static inline float BackSpeed = 0;     ///< scenery speed along +x, units per second
    static inline bool Station1 = false;   ///< exactly one station flag is set during a stage
    static inline bool Station2 = false;
    static inline bool Station3 = false;
    static inline bool Station4 = false;

    static void describe(platform::ClassBuilder<Main1>& c);

private:
    friend class FourStationStage<Main1>;
    static constexpr ClassicStage::Controller kController = ClassicStage::Controller::Main1;
    static const ClassicScenery kScenery;
    std::array<std::vector<platform::ObjectRef>, 3> passengers() const {
        return {{{In21, In22, Out21, Out22}, {In31, In32, Out31, Out32}, {Out41, Out42}}};
    }
};

}  // namespace game
