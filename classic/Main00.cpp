// Classic four-station stage controller with on-screen hints for a first stage.
#include "classic/Main00.h"

#include "doors/RightController.h"

namespace game {

// Adds a chain of hints to the cycle inherited from FourStationStage. H1 stands from the start,
// goes once the doors are open and makes way for H2; closed doors swap H2 for H3, and a buzz()
// that returns true hides H3. H4 is outside the chain and appears when Station4 is set. In onFrame
// the inherited display and movement steps run before the hints advance.
const ClassicScenery Main00::kScenery{{-48, 14, 5}, {-8.9f, -2.4f, -3}, -20, {-104, 14, 5}, {-65, -2.4f, -3}, 15, 2};

void Main00::onStart() {
    FourStationStage::onStart();
    H1.show();
}

void Main00::onFrame() {
    const float dt = platform::frameTime();
    showClear();
    showStation();
    if (Station4) H4.show();
    arrive(dt);
    depart(dt);

    // Hints: open, then close, then the buzzer.
    if (RightController::isOpend) H1.hide();
    // Once H2 has been hidden again, both hints are hidden and the first two tests would pass;
    // baka1 keeps H2 from coming back.
    if (!H1.shown() && !H2.shown() && baka1) {
        H2.show();
        platform::debugLog(H2.shown() ? "True" : "False");
        baka1 = false;
    }
    if (RightController::isClosed && H2.shown() && baka2) {
        H2.hide();
        H3.show();
        baka2 = false;
    }
}

void Main00::TappedButtun() {
    if (buzz()) H3.hide();
}

void Main00::describe(platform::ClassBuilder<Main00>& c) {
    using T = Main00;
    describeStageScene(c);
    c.field("H1", &T::H1)
        .field("H2", &T::H2)
        .field("H3", &T::H3)
        .field("H4", &T::H4)
        .working("baka1", &T::baka1)
        .working("baka2", &T::baka2)
        .working("baka3", &T::baka3)
        .working("baka4", &T::baka4)
        .field("In21", &T::In21)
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
