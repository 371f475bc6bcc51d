// Classic departure signal Signal05; for now the flag the classic buzzer reads.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Classic departure signal. Built with the classic stages; the flag exists already so
/// that its readers compile and agree.
class Signal05 : public platform::Behaviour {
public:
    static inline bool ShingouShinko = false;  ///< the signal showed proceed at the end of the previous frame

    static void describe(platform::ClassBuilder<Signal05>& c) { c.shared("ShingouShinko", &ShingouShinko); }
};

}  // namespace game
