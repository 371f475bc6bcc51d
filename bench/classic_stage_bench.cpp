// The classic stages headless: each one played whole by the autopilot, with the most people
// on the screen at once, to set beside the rush-hour subway run (zarno_run_bench.cpp).
// Stage04 has the most people and behaviours; the platform-door stages (Stage032, Stage07)
// still take longer a frame, for the shown bindings of their many door panels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

#include "bench/alloc_counter.h"
#include "game/register_all.h"
#include "platform/api.h"
#include "platform/reflection.h"
#include "platform/world.h"
#include "sim/autopilot.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kChunk = 60;                      // frames timed together; people are counted between chunks
constexpr std::uint64_t kFrameLimit = 60 * 60 * 30;

constexpr std::array<const char*, 10> kStages = {"Stage01", "Stage02", "Stage022", "Stage03", "Stage032",
                                                 "Stage04", "Stage05", "Stage06",  "Stage062", "Stage07"};

/// An engine on one classic stage, played by the autopilot.
struct Stage {
    platform::Engine engine;
    sim::Autopilot pilot;

    Stage(const char* scene, std::uint64_t seed) : engine({STANDCLEAR_SCENE_DIR, seed}), pilot(engine) {
        game::restoreProcessStartRunState();
        engine.loadNow(scene);
    }
    void frame() {
        pilot.beforeFrame();
        engine.runFrame(kDt);
    }
    /// Passengers shown now: the ones walking, queueing or riding in view.
    int people() {
        int n = 0;
        for (const platform::GameObject* o : engine.world().objects())
            if (o->tag == "Passenger" && !o->destroyed() && o->shownInHierarchy()) ++n;
        return n;
    }
};

void BM_ClassicStage(benchmark::State& state, const char* scene) {
    std::uint64_t frames = 0;
    std::uint64_t allocs = 0;
    double seconds = 0;
    int peakPeople = 0;
    std::size_t peakBehaviours = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Stage stage(scene, 3);
        state.ResumeTiming();
        while (!stage.pilot.cleared() && stage.engine.frame() < kFrameLimit) {
            std::uint64_t mark = bench::allocations();
            auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kChunk; ++i) stage.frame();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            allocs += bench::allocations() - mark;
            state.PauseTiming();
            peakPeople = std::max(peakPeople, stage.people());
            peakBehaviours = std::max(peakBehaviours, stage.engine.world().frameList().size());
            state.ResumeTiming();
        }
        frames += stage.engine.frame();
        if (!stage.pilot.cleared()) state.SkipWithError("the autopilot did not clear the stage");
    }
    state.counters["frames/s"] = static_cast<double>(frames) / seconds;
    state.counters["x realtime"] = static_cast<double>(frames) * kDt / seconds;
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    state.counters["peak people"] = peakPeople;
    state.counters["peak behaviours"] = static_cast<double>(peakBehaviours);
}

const bool registered = [] {
    for (const char* scene : kStages)
        benchmark::RegisterBenchmark((std::string("BM_ClassicStage/") + scene).c_str(), BM_ClassicStage, scene)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    return true;
}();

}  // namespace
