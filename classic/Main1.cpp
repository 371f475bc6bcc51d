// Classic four-station stage controller with few passengers.
#include "classic/Main1.h"

namespace game {

// Supplies just the scenery numbers and the registration of the passengers; the running of the
// stage is inherited from FourStationStage, which as a friend can reach the private kScenery,
// kController and passengers().
const ClassicScenery Main1::kScenery{{-48, 14, 5}, {-30, -2.4f, -3}, -20, {-104, 14, 5}, {-65, -2.4f, -3}, 15, 2};

void Main1::describe(platform::ClassBuilder<Main1>& c) {
    using T = Main1;
    describeStageScene(c);
    c.field("In21", &T::In21)
        .field("In22", &T::In22)
        .field("Out21", &T::Out21)
        .field("Out22", &T::Out22)
        .field("In31", &T::In31)
        .field("In32", &T::In32)
        .field("Out31", &T::Out31)
        .field("Out32", &T::Out32)
        .field("Out41", &T::Out41)
        .field("Out42", &T::Out42);
    describeStageCycle(c);
}

}  // namespace game
