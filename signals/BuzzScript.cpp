// A buzzer that sounds while its control is held.
#include "signals/BuzzScript.h"

namespace game {

void BuzzScript::onStart() { push = false; }

void BuzzScript::onFrame() { Buzzobj.setShown(push); }

void BuzzScript::PushDown() { push = true; }

void BuzzScript::PushUp() { push = false; }

void BuzzScript::describe(platform::ClassBuilder<BuzzScript>& c) {
    using T = BuzzScript;
    c.working("push", &T::push)
        .field("Buzzobj", &T::Buzzobj)
        .field("audioSource", &T::audioSource)
        .handler("PushDown", &T::PushDown)
        .handler("PushUp", &T::PushUp);
}

}  // namespace game
