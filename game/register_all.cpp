// The index of the game's behaviour classes, one registration call per subsystem.
#include "game/register_all.h"

namespace game {

void registerAllBehaviours() {
    auto& registry = platform::Registry::global();
    registerRun(registry);
    registerDoors(registry);
    registerPassengers(registry);
    registerSignals(registry);
    registerScoring(registry);
    registerCab(registry);
    registerCamera(registry);
    registerFrontend(registry);
    registerAds(registry);
    registerClassic(registry);
}

}  // namespace game
