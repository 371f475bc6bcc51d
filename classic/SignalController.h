// Classic departure signal SignalController; for now the flag the classic buzzer reads.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Classic departure signal. Built with the classic stages; the flag exists already so
/// that its readers compile and agree.
class SignalController : public platform::Behaviour {
public:
    static inline bool ShingouShinko = false;  ///< the signal showed proceed at the end of the previous frame

    static void describe(platform::ClassBuilder<SignalController>& c) { c.shared("ShingouShinko", &ShingouShinko); }
};

}  // namespace game
