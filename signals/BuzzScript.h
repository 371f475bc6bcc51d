// A buzzer that sounds while its control is held.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Shows its sound object while the control is held down and hides it on release.
class BuzzScript : public platform::Behaviour {
public:
    bool push = false;             ///< the control is held
    platform::ObjectRef Buzzobj;   ///< the buzzer sound
    platform::SourceRef audioSource;  ///< not used

    void onStart() override;
    void onFrame() override;

    void PushDown();
    void PushUp();

    static void describe(platform::ClassBuilder<BuzzScript>& c);
};

}  // namespace game
