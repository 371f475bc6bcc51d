// The window's frame on this machine's software renderer: the logic's share against the
// drawing's, for a standing frame and for the busiest frame of a rush-hour run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/zarno_run.h"
#include "desktop/offscreen.h"
#include "desktop/renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Window {
    desktop::OffscreenTarget target;
    desktop::Renderer renderer;
    bool ok = false;
    Window() {
        std::string error;
        ok = target.create(1280, 720, error) && renderer.init(error);
    }
    void prepare(platform::Engine& engine) { renderer.prepare(engine); }
    double draw(platform::Engine& engine) {
        auto t0 = Clock::now();
        target.bind();
        renderer.draw(engine, 1280, 720, {});
        target.readPixels();  // waits for the picture, as a buffer swap would
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
};

void report(benchmark::State& state, double logic, double draw, std::uint64_t n) {
    state.counters["logic ms"] = logic / static_cast<double>(n);
    state.counters["draw ms"] = draw / static_cast<double>(n);
    state.counters["logic share %"] = 100.0 * logic / (logic + draw);
}

void BM_WindowStandingFrame(benchmark::State& state) {
    Window w;
    if (!w.ok) return state.SkipWithError("no offscreen GL here");
    bench::Run run(3);
    w.prepare(run.engine);
    while (run.pilot.activity() != "boarding") run.frame();
    double logic = 0, draw = 0;
    std::uint64_t n = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        run.frame();
        logic += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        draw += w.draw(run.engine);
        ++n;
    }
    report(state, logic, draw, n);
}

void BM_WindowBusiestFrame(benchmark::State& state) {
    Window w;
    if (!w.ok) return state.SkipWithError("no offscreen GL here");
    double logic = 0, draw = 0, next = 0;
    std::uint64_t n = 0;
    for (auto _ : state) {
        bench::Run run(3);
        w.prepare(run.engine);  // as the window does when a scene loads
        while (!game::ZarnoMain::Station2) run.frame();
        run.pilot.beforeFrame();
        auto t0 = Clock::now();
        run.engine.runFrame(bench::kDt);  // spawns the next platform and the car: 44 passengers
        logic += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        draw += w.draw(run.engine);
        ++n;
        run.frame();
        next += w.draw(run.engine);
    }
    report(state, logic, draw, n);
    state.counters["next draw ms"] = next / static_cast<double>(n);
}

}  // namespace

BENCHMARK(BM_WindowStandingFrame)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(BM_WindowBusiestFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
