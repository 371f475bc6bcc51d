// The window's frame on this machine's software renderer at 1920 x 1080, drawn as the window
// draws it: the logic's share against the drawing's, draw calls and the screen items' CPU
// time, for a standing frame and for the busiest frame of a rush-hour run.
// On two cores as in the window's own measure: LP_NUM_THREADS=2 taskset -c 0,1 sc_window_bench
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/zarno_run.h"
#include "desktop/offscreen.h"
#include "desktop/renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920, kHeight = 1080;

struct Window {
    desktop::OffscreenTarget target;
    desktop::Renderer renderer;
    bool ok = false;
    double drawCalls = 0, sceneCpu = 0, screenCpu = 0;
    std::uint64_t draws = 0;
    Window() {
        std::string error;
        ok = target.create(kWidth, kHeight, error) && renderer.init(error);
    }
    void prepare(platform::Engine& engine) { renderer.prepare(engine); }
    double draw(platform::Engine& engine) {
        auto t0 = Clock::now();
        target.bind();
        renderer.draw(engine, kWidth, kHeight, {});
        target.readPixels();  // waits for the picture, as a buffer swap would
        drawCalls += renderer.counts().drawCalls;
        sceneCpu += renderer.counts().sceneCpuMs;
        screenCpu += renderer.counts().screenCpuMs;
        ++draws;
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
};

void report(benchmark::State& state, const Window& w, double logic, double draw, std::uint64_t n) {
    state.counters["logic ms"] = logic / static_cast<double>(n);
    state.counters["draw ms"] = draw / static_cast<double>(n);
    state.counters["logic share %"] = 100.0 * logic / (logic + draw);
    state.counters["draw calls"] = w.drawCalls / static_cast<double>(w.draws);
    state.counters["scene cpu ms"] = w.sceneCpu / static_cast<double>(w.draws);
    state.counters["screen cpu ms"] = w.screenCpu / static_cast<double>(w.draws);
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
    report(state, w, logic, draw, n);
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
    report(state, w, logic, draw, n);
    state.counters["next draw ms"] = next / static_cast<double>(n);
}

}  // namespace

BENCHMARK(BM_WindowStandingFrame)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(BM_WindowBusiestFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
