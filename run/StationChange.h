// StationChange: a placeholder class of the run scene with no behaviour of its own.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class StationChange : public platform::Behaviour {
public:
    static void describe(platform::ClassBuilder<StationChange>&) {}
};

}  // namespace game
