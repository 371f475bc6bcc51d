// Departure signal of the classic stages other than "Stage05".
#include "classic/SignalController.h"

#include "classic/ClassicSignal.h"
#include "classic/Main2.h"

namespace game {

namespace {
// Passes the three signal objects and the motion state to kSignal each frame, and publishes the
// aspect in the static ShingouShinko. The speed comes from Main2's static BackSpeed.
constexpr ClassicSignal kSignal{{20, 210, 390, 570}};
}  // namespace

void SignalController::onStart() {
    Shinko.hide();
    Shinumaleave.hide();
    Huruhashileave.hide();
}

void SignalController::onFrame() {
    // Must be read before update, which may change the aspect; otherwise the flag would not
    // describe the previous frame.
    ShingouShinko = Shinko.shown();
    kSignal.update(Shinko, Huruhashileave, Shinumaleave, Main2::BackSpeed >= 20);
}

void SignalController::describe(platform::ClassBuilder<SignalController>& c) {
    using T = SignalController;
    c.field("Shinko", &T::Shinko)
        .field("Shinumaleave", &T::Shinumaleave)
        .field("Huruhashileave", &T::Huruhashileave)
        .shared("ShingouShinko", &ShingouShinko);
}

}  // namespace game
