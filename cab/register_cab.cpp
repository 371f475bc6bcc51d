// Registers the behaviour classes of the cab/ subsystem.
#include "cab/Mute.h"
#include "game/register_all.h"

namespace game {

void registerCab(platform::Registry& registry) {
    registry.add<Mute>("Mute");
}

}  // namespace game
