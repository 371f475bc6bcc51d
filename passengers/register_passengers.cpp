// Registers the behaviour classes of the passengers/ subsystem.
#include "game/register_all.h"
#include "passengers/Human1.h"
#include "passengers/Human2.h"

namespace game {

void registerPassengers(platform::Registry& registry) {
    registry.add<Human1>("Human1");
    registry.add<Human2>("Human2");
}

}  // namespace game
