// Puts every behaviour class of the game into the class registry.
#pragma once

namespace game {

/// Registers every behaviour class; safe to call more than once.
void registerAllBehaviours();

}  // namespace game
