// Departure signal of "Stage05", which also lets the fast crossing object loose.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Shows proceed once the clock has passed the station's departure time and the scenery
/// stands; goes dark as soon as it moves. Five seconds into the stage it shows `Kyubyo`.
class Signal05 : public platform::Behaviour {
public:
    platform::ObjectRef Shinko;          ///< the proceed aspect
    platform::ObjectRef Shinumaleave;    ///< departure announcement of station 3
    platform::ObjectRef Huruhashileave;  ///< departure announcement of station 2
    platform::ObjectRef Kyubyo;          ///< the fast crossing object

    static inline bool ShingouShinko = false;  ///< the signal showed proceed at the end of the previous frame

    void onStart() override;
    void onFrame() override;

    static void describe(platform::ClassBuilder<Signal05>& c);

private:
    float NowTime = 0;  ///< seconds since the scene started
};

}  // namespace game
