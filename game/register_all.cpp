// The index of the game's behaviour classes, one registration call per subsystem.
#include "game/register_all.h"

#include "platform/reflection.h"

namespace game {

void registerAllBehaviours() {
    // Subsystems add their classes here as they are built.
    [[maybe_unused]] auto& registry = platform::Registry::global();
}

}  // namespace game
