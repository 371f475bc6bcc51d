// Registers the behaviour classes of the cab/ subsystem.
#include "game/register_all.h"

namespace game {

void registerCab(platform::Registry& registry) {
    (void)registry;
}

}  // namespace game
