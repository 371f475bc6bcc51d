// Classic four-station stage controller with crowded platforms.
#pragma once

#include <array>
#include <vector>

#include "classic/FourStationStage.h"

namespace game {

/// Runs a four-station classic stage with crowded platforms.
class Main3 : public FourStationStage<Main3> {
public:
    // passengers of stations 2 to 4, hidden until their station comes
    platform::ObjectRef In21, In22, In23, In24, In25, In26, In27, In28, In29, In210, In211, In212, In213, In214, In215, Out21, Out22, Out23, Out24, In31, In32, In33, In34, In35, In36, In37, In38, In39, In310, In311, In312, In313, In314, In315, Out31, Out32, Out33, Out34, Out41, Out42, Out43, Out44;

    static inline float BackSpeed = 0;     ///< scenery speed along +x, units per second
    static inline bool Station1 = false;   ///< exactly one station flag is set during a stage
    static inline bool Station2 = false;
    static inline bool Station3 = false;
    static inline bool Station4 = false;

    static void describe(platform::ClassBuilder<Main3>& c);

private:
    friend class FourStationStage<Main3>;
    static constexpr ClassicStage::Controller kController = ClassicStage::Controller::Main3;
    static const ClassicScenery kScenery;
    std::array<std::vector<platform::ObjectRef>, 3> passengers() const {
        return {{{In21, In22, In23, In24, In25, In26, In27, In28, In29, In210, In211, In212, In213, In214, In215, Out21, Out22, Out23, Out24},
                 {In31, In32, In33, In34, In35, In36, In37, In38, In39, In310, In311, In312, In313, In314, In315, Out31, Out32, Out33, Out34},
                 {Out41, Out42, Out43, Out44}}};
    }
};

}  // namespace game
