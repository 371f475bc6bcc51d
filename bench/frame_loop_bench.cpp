// Cost of the frame loop itself: an empty frame, and a frame of 300 moving objects; and of a
// sim script's `until` waiting on a long value.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/alloc_counter.h"
#include "platform/api.h"
#include "platform/reflection.h"
#include "sim/runner.h"

namespace {

/// Moves its object along x every frame, like the sceneries and passing trains do.
class BenchMover : public platform::Behaviour {
public:
    float speed = 3;
    static void describe(platform::ClassBuilder<BenchMover>& c) { c.field("speed", &BenchMover::speed); }
    void onFrame() override { gameObject().translate({speed * platform::frameTime(), 0, 0}); }
};

std::filesystem::path writeScene(int movers) {
    auto dir = std::filesystem::temp_directory_path() / "standclear-bench";
    std::filesystem::create_directories(dir);
    std::ofstream f(dir / "Bench.json");
    f << R"({"animators": {"walker": {"states": {"idle": 0, "walk": 1.3}, "flags": ["iswalk"],
             "transitions": [{"from": "idle", "to": "walk", "when": {"iswalk": true}}], "initial": "walk"}},
            "objects": [)";
    for (int i = 0; i < movers; ++i) {
        if (i) f << ",";
        f << R"({"name": "m)" << i << R"(", "position": [)" << i << R"(, 0, 0],
                "collider": {"size": [0.5, 1.7, 0.5], "trigger": true}, "body": true,
                "animator": {"controller": "walker"},
                "behaviours": [{"class": "BenchMover"}]})";
    }
    f << "]}";
    return dir;
}

void runFrames(benchmark::State& state, int movers) {
    platform::Registry::global().add<BenchMover>("BenchMover");
    platform::Engine engine({writeScene(movers), 1});
    if (!engine.loadNow("Bench").empty()) {
        state.SkipWithError("scene did not load");
        return;
    }
    for (int i = 0; i < 10; ++i) engine.runFrame(1.0f / 60.0f);  // starts, list growth
    std::uint64_t before = bench::allocations();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        engine.runFrame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::allocations() - before) / static_cast<double>(frames);
    state.counters["objects"] = static_cast<double>(engine.world().liveCount());
}

/// 1,200 frames of `until` with a 176 KB value that is never reached: the value's cost
/// should be paid once, not in every frame.
void BM_UntilLongValue(benchmark::State& state) {
    platform::Registry::global().add<BenchMover>("BenchMover");
    platform::Engine engine({writeScene(1), 1});
    std::ostringstream out, err;
    sim::Runner runner(engine, out, err);
    runner.setEventFilter({"(none)"});
    if (!runner.start("Bench")) {
        state.SkipWithError("scene did not load");
        return;
    }
    const std::string line = "until BenchMover.speed \"" + std::string(176 * 1024, 'x') + "\" 1200";
    for (auto _ : state) {
        if (!runner.execute(line).empty()) state.SkipWithError("until failed");
        out.str("");
    }
}

void BM_EmptyFrame(benchmark::State& state) { runFrames(state, 0); }
void BM_FrameWith300MovingObjects(benchmark::State& state) { runFrames(state, 300); }

}  // namespace

BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_FrameWith300MovingObjects);
BENCHMARK(BM_UntilLongValue)->Unit(benchmark::kMillisecond);
