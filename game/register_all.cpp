// The index of the game's behaviour classes, one registration call per subsystem.
#include "game/register_all.h"

#include <utility>
#include <vector>

#include "classic/ClassicStage.h"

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

void restoreProcessStartRunState() {
    // Runs once per process, on the first call; later calls skip straight to the write-back, so a
    // value changed before that first call would become the restored one.
    static const auto start = [] {
        // Must precede the walk below, which finds only classes already registered.
        registerAllBehaviours();
        // Holds pointers into the registry's field tables, so those must stay in place afterwards.
        std::vector<std::pair<const platform::FieldInfo*, platform::Value>> s;
        for (const auto& cls : platform::Registry::global().all())
            for (const auto& f : cls->fields)
                if (f.role == platform::FieldRole::Shared) s.emplace_back(&f, f.read(nullptr));
        return s;
    }();
    // Shared fields belong to the class, hence no instance.
    for (const auto& [field, value] : start) field->write(nullptr, value);
    // Set directly to None, not from the snapshot.
    ClassicStage::running = ClassicStage::Controller::None;
}

}  // namespace game
