// Registers the behaviour classes of the signals/ subsystem.
#include "game/register_all.h"
#include "signals/NewSignal.h"

namespace game {

void registerSignals(platform::Registry& registry) {
    registry.add<NewSignal>("NewSignal");
}

}  // namespace game
