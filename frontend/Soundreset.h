// The sound reset the scene loaders call before a run or the game explanation.
#pragma once

#include <cstdint>

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class Soundreset : public platform::Behaviour {
public:
    /// Asks whether the device can vibrate and does nothing with the answer. Needs no
    /// instance: the loaders call it without one.
    static void resetsound();

    static void describe(platform::ClassBuilder<Soundreset>& c);

private:
    static void PlaySystemSound2(std::int32_t sound);  ///< does nothing here
};

}  // namespace game
