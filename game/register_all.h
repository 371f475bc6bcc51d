// Puts every behaviour class of the game into the class registry.
#pragma once

#include "platform/reflection.h"

namespace game {

/// Registers every behaviour class; safe to call more than once.
void registerAllBehaviours();

/// Puts every class-level field back to the value it had when the process started, so
/// that several runs in one process (tests, benchmarks) each start like a fresh game.
/// The first call registers the classes and takes that snapshot: make it before anything
/// has run.
void restoreProcessStartRunState();

// One registration function per subsystem folder.
void registerRun(platform::Registry& registry);
void registerDoors(platform::Registry& registry);
void registerPassengers(platform::Registry& registry);
void registerSignals(platform::Registry& registry);
void registerScoring(platform::Registry& registry);
void registerCab(platform::Registry& registry);
void registerCamera(platform::Registry& registry);
void registerFrontend(platform::Registry& registry);
void registerAds(platform::Registry& registry);
void registerClassic(platform::Registry& registry);

}  // namespace game
