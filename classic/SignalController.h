// Departure signal of the classic stages other than "Stage05".
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Shows proceed once the clock has passed the station's departure time. It takes the
/// train as moving only from 20 units per second, which the scenery never reaches, so the
/// aspect stays on through a departure until the station changes.
class SignalController : public platform::Behaviour {
public:
    platform::ObjectRef Shinko;          ///< the proceed aspect
    platform::ObjectRef Shinumaleave;    ///< departure announcement of station 3
    platform::ObjectRef Huruhashileave;  ///< departure announcement of station 2

    static inline bool ShingouShinko = false;  ///< the signal showed proceed at the end of the previous frame

    void onStart() override;
    void onFrame() override;

    static void describe(platform::ClassBuilder<SignalController>& c);
};

}  // namespace game
