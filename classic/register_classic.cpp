// Registers the behaviour classes of the classic/ subsystem.
#include "classic/HomedoorL.h"
#include "classic/HomedoorR.h"
#include "classic/Main00.h"
#include "classic/Main1.h"
#include "classic/Main2.h"
#include "classic/Main3.h"
#include "classic/Signal05.h"
#include "classic/SignalController.h"
#include "game/register_all.h"

namespace game {

void registerClassic(platform::Registry& registry) {
    registry.add<HomedoorR>("HomedoorR");
    registry.add<HomedoorL>("HomedoorL");
    // The classic controllers and signals: for now their shared run state only.
    registry.add<Main2>("Main2");
    registry.add<Main00>("Main00");
    registry.add<Main1>("Main1");
    registry.add<Main3>("Main3");
    registry.add<Signal05>("Signal05");
    registry.add<SignalController>("SignalController");
}

}  // namespace game
