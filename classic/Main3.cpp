// Classic four-station stage controller with crowded platforms.
#include "classic/Main3.h"

namespace game {

// Supplies what sets this stage apart from its base, FourStationStage<Main3>: the scenery numbers
// and the registration of its passenger objects. Neither onStart nor onFrame is overridden here,
// and the header makes the base a friend so that it can reach the private kScenery, kController
// and passengers().
const ClassicScenery Main3::kScenery{{-48, 14, 5}, {-30, -2.4f, -3}, -20, {-104, 14, 5}, {-65, -2.4f, -3}, 15, 2};

void Main3::describe(platform::ClassBuilder<Main3>& c) {
    using T = Main3;
    // The builder is passed by reference, so the base's entries, the passengers and the closing
    // base call all add to one table.
    describeStageScene(c);
    // These 42 names are the objects that passengers() in the header groups by station: 19, 19 and
    // 4. A new passenger must be added in both places, or it is missing from its station's list.
    c.field("In21", &T::In21)
        .field("In22", &T::In22)
        .field("In23", &T::In23)
        .field("In24", &T::In24)
        .field("In25", &T::In25)
        .field("In26", &T::In26)
        .field("In27", &T::In27)
        .field("In28", &T::In28)
        .field("In29", &T::In29)
        .field("In210", &T::In210)
        .field("In211", &T::In211)
        .field("In212", &T::In212)
        .field("In213", &T::In213)
        .field("In214", &T::In214)
        .field("In215", &T::In215)
        .field("Out21", &T::Out21)
        .field("Out22", &T::Out22)
        .field("Out23", &T::Out23)
        .field("Out24", &T::Out24)
        .field("In31", &T::In31)
        .field("In32", &T::In32)
        .field("In33", &T::In33)
        .field("In34", &T::In34)
        .field("In35", &T::In35)
        .field("In36", &T::In36)
        .field("In37", &T::In37)
        .field("In38", &T::In38)
        .field("In39", &T::In39)
        .field("In310", &T::In310)
        .field("In311", &T::In311)
        .field("In312", &T::In312)
        .field("In313", &T::In313)
        .field("In314", &T::In314)
        .field("In315", &T::In315)
        .field("Out31", &T::Out31)
        .field("Out32", &T::Out32)
        .field("Out33", &T::Out33)
        .field("Out34", &T::Out34)
        .field("Out41", &T::Out41)
        .field("Out42", &T::Out42)
        .field("Out43", &T::Out43)
        .field("Out44", &T::Out44);
    describeStageCycle(c);
}

}  // namespace game
