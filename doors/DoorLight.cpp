// Blinking red door light: 0.3 s dark, 0.3 s lit, in turn.
#include "doors/DoorLight.h"

namespace game {

void DoorLight::onStart() {
    akalight.hide();
    const auto train = platform::store().get("train");
    if (train == 2 || train == 4) {
        // These train types have no blinking light; hiding the object ends its frame steps.
        akalight.hide();
        gameObject().hide();
    }
}

void DoorLight::onFrame() {
    time += platform::frameTime();
    if (time > 0.3f) akalight.show();
    if (time > 0.6f) {
        akalight.hide();
        time = 0;
    }
}

void DoorLight::describe(platform::ClassBuilder<DoorLight>& c) {
    using T = DoorLight;
    c.field("akalight", &T::akalight).working("time", &T::time).startHidesItsObject();
}

}  // namespace game
