// A departure-melody switch: the melody at the station whose scenery is shown, the buzzer elsewhere.
#include "signals/Melody.h"

namespace game {

void Melody::onStart() {
    push = false;
    Melo.hide();
}

void Melody::onFrame() {
    if (!push) {
        Buzzobj.hide();
        Melo.hide();
        return;
    }
    // The other sound keeps playing until the release.
    if (back14.shown()) Melo.show();
    else Buzzobj.show();
}

void Melody::PushDown() { push = true; }

void Melody::PushUp() { push = false; }

void Melody::describe(platform::ClassBuilder<Melody>& c) {
    using T = Melody;
    c.working("push", &T::push)
        .field("Buzzobj", &T::Buzzobj)
        .field("Melo", &T::Melo)
        .field("back14", &T::back14)
        .field("audioSource", &T::audioSource)
        .handler("PushDown", &T::PushDown)
        .handler("PushUp", &T::PushUp);
}

}  // namespace game
