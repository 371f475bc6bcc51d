// The subway run headless: a whole rush-hour run, its busiest frame, and standing frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/alloc_counter.h"
#include "game/register_all.h"
#include "platform/api.h"
#include "platform/reflection.h"
#include "run/ZarnoMain.h"
#include "bench/zarno_run.h"

namespace {

using bench::kDt;
using bench::Run;

void BM_RushHourRun(benchmark::State& state) {
    std::uint64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Run run(3);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        while (!run.pilot.cleared() && run.engine.frame() < 60 * 60 * 30) run.frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames += run.engine.frame();
        benchmark::DoNotOptimize(run.pilot.cleared());
    }
    state.counters["frames/s"] = static_cast<double>(frames) / seconds;
    state.counters["x realtime"] = static_cast<double>(frames) * kDt / seconds;
}

void BM_BusiestFrame(benchmark::State& state) {
    // The first frame at the second station: 30 waiting passengers and 14 in the car.
    // Timed by hand: setting up each run dwarfs the frame, and pausing the clock costs more
    // than the frame itself.
    std::size_t spawned = 0;
    for (auto _ : state) {
        Run run(3);
        while (!game::ZarnoMain::Station2) run.frame();
        std::size_t before = run.engine.world().liveCount();
        run.pilot.beforeFrame();
        auto t0 = std::chrono::steady_clock::now();
        run.engine.runFrame(kDt);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        spawned = run.engine.world().liveCount() - before;
    }
    state.counters["spawned"] = static_cast<double>(spawned);
}

/// Frames at the first stop, once the doors are open or once they have closed again.
void standing(benchmark::State& state, bool doorsOpen) {
    const char* wanted = doorsOpen ? "boarding" : "waiting for the signal";
    auto arrive = [wanted] {
        auto run = std::make_unique<Run>(3);
        while (run->pilot.activity() != wanted && run->engine.frame() < 60 * 120) run->frame();
        return run;
    };
    auto run = arrive();
    std::uint64_t allocs = 0;
    std::uint64_t frames = 0;
    std::uint64_t mark = bench::allocations();
    for (auto _ : state) {
        run->frame();
        ++frames;
        if (run->pilot.activity() != wanted) {
            // Keep measuring the same situation: start it again once it has passed.
            state.PauseTiming();
            allocs += bench::allocations() - mark;
            run = arrive();
            mark = bench::allocations();
            state.ResumeTiming();
        }
    }
    allocs += bench::allocations() - mark;
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    state.counters["objects"] = static_cast<double>(run->engine.world().liveCount());
}

void BM_StandingFrameDoorsOpen(benchmark::State& state) { standing(state, true); }
void BM_StandingFrameDoorsClosed(benchmark::State& state) { standing(state, false); }

}  // namespace

BENCHMARK(BM_RushHourRun)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BusiestFrame)->Unit(benchmark::kMicrosecond)->Iterations(50)->UseManualTime();
BENCHMARK(BM_StandingFrameDoorsOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StandingFrameDoorsClosed)->Unit(benchmark::kMicrosecond);
