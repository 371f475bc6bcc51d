// A rush-hour subway run on the real scene, played by the autopilot, for benchmarks.
#pragma once

#include "game/register_all.h"
#include "platform/api.h"
#include "platform/reflection.h"
#include "run/ZarnoMain.h"
#include "sim/autopilot.h"

namespace bench {

constexpr float kDt = 1.0f / 60.0f;

/// An engine on the real scene with the rush-hour timetable, played by the autopilot.
struct Run {
    platform::Engine engine;
    sim::Autopilot pilot;

    explicit Run(std::uint64_t seed) : engine({STANDCLEAR_SCENE_DIR, seed}), pilot(engine) {
        game::restoreProcessStartRunState();
        engine.store().set("dia", 2);
        engine.store().set("train", 1);
        engine.loadNow("ZarnoStage");
        auto* main = engine.world().find("ZarnoMain")->ref().behaviour<game::ZarnoMain>();
        main->hijyoukakuritu = 60;  // no alarm: the measured frames stay comparable
    }
    void frame() {
        pilot.beforeFrame();
        engine.runFrame(kDt);
    }
};

}  // namespace bench
