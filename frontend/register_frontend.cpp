// Registers the behaviour classes of the frontend/ subsystem.
#include "game/register_all.h"

namespace game {

void registerFrontend(platform::Registry& registry) {
    (void)registry;
}

}  // namespace game
