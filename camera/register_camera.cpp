// Registers the behaviour classes of the camera/ subsystem.
#include "game/register_all.h"

namespace game {

void registerCamera(platform::Registry& registry) {
    (void)registry;
}

}  // namespace game
