// Registers the behaviour classes of the run/ subsystem.
#include "game/register_all.h"
#include "run/Moving.h"
#include "run/NewBehaviourScript.h"
#include "run/StationChange.h"
#include "run/TimeController.h"
#include "run/ZarnoMain.h"

namespace game {

// A scene picks a behaviour by the string given here, as the clock tests do with "class":
// "TimeController", so a changed string breaks the scenes that use it.
void registerRun(platform::Registry& registry) {
    registry.add<ZarnoMain>("ZarnoMain");
    registry.add<NewBehaviourScript>("NewBehaviourScript");
    registry.add<Moving>("Moving");
    registry.add<StationChange>("StationChange");
    registry.add<TimeController>("TimeController");
}

}  // namespace game
