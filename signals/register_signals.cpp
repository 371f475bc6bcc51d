// Registers the behaviour classes of the signals/ subsystem.
#include "game/register_all.h"
#include "signals/BuzzScript.h"
#include "signals/Housou.h"
#include "signals/Melody.h"
#include "signals/NewSignal.h"

namespace game {

void registerSignals(platform::Registry& registry) {
    registry.add<NewSignal>("NewSignal");
    registry.add<BuzzScript>("BuzzScript");
    registry.add<Melody>("Melody");
    registry.add<Housou>("Housou");
}

}  // namespace game
