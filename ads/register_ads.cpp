// Registers the behaviour classes of the ads/ subsystem.
#include "game/register_all.h"

namespace game {

void registerAds(platform::Registry& registry) {
    (void)registry;
}

}  // namespace game
