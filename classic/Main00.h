// Classic four-station stage controller with on-screen hints for a first stage.
#pragma once

#include <array>
#include <vector>

#include "classic/FourStationStage.h"

namespace game {

/// A guided first stage: four stations, two passengers each way, and hints that tell the
/// player the next step.
class Main00 : public FourStationStage<Main00> {
public:
    platform::ObjectRef H1;  ///< hint: open the doors
    platform::ObjectRef H2;  ///< hint: close the doors
    platform::ObjectRef H3;  ///< hint: sound the buzzer
    platform::ObjectRef H4;  ///< hint at the last station
    // passengers of stations 2 to 4, hidden until their station comes
    platform::ObjectRef In21, In22, Out21, Out22, In31, In32, Out31, Out32, Out41, Out42;

    static inline float BackSpeed = 0;     ///< scenery speed along +x, units per second
    static inline bool Station1 = false;   ///< exactly one station flag is set during a stage
    static inline bool Station2 = false;
    static inline bool Station3 = false;
    static inline bool Station4 = false;

    void onStart() override;
    void onFrame() override;

    void TappedButtun();  ///< the buzzer; a good press also takes the buzzer hint away

    static void describe(platform::ClassBuilder<Main00>& c);

private:
    friend class FourStationStage<Main00>;
    static constexpr ClassicStage::Controller kController = ClassicStage::Controller::Main00;
    static const ClassicScenery kScenery;
    std::array<std::vector<platform::ObjectRef>, 3> passengers() const {
        return {{{In21, In22, Out21, Out22}, {In31, In32, Out31, Out32}, {Out41, Out42}}};
    }

    bool baka1 = true;  ///< the close hint has not come yet
    bool baka2 = true;  ///< the buzzer hint has not come yet
    bool baka3 = true;  ///< not used
    bool baka4 = true;  ///< not used
};

}  // namespace game
