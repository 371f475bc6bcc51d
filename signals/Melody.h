// A departure-melody switch: the melody at the station whose scenery is shown, the buzzer elsewhere.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// While the control is held, shows `Melo` when `back14` is shown and `Buzzobj` otherwise;
/// on release hides both.
class Melody : public platform::Behaviour {
public:
    bool push = false;                ///< the control is held
    platform::ObjectRef Buzzobj;      ///< the buzzer sound
    platform::ObjectRef Melo;         ///< the departure melody
    platform::ObjectRef back14;       ///< the scenery whose presence selects the melody
    platform::SourceRef audioSource;  ///< not used

    void onStart() override;
    void onFrame() override;

    void PushDown();
    void PushUp();

    static void describe(platform::ClassBuilder<Melody>& c);
};

}  // namespace game
