// Frames of the rush-hour run for instruction counting and allocation counting, outside
// Google Benchmark (whose own loop would be counted too). scripts/perf.sh drives it:
//
//   sc_frame_probe standing-open|standing-closed|busiest   frames to count under callgrind:
//       run it with --collect-atstart=no --toggle-collect='*probeFrames*'; it prints how
//       many frames probeFrames ran, to divide the total by
//   sc_frame_probe allocs   heap allocations of a whole run played through the runner, as
//       `standclear sim --scene ZarnoStage --store dia=2 --autopilot` plays it
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/zarno_run.h"
#include "run/ZarnoMain.h"
#include "sim/runner.h"

namespace {

using bench::Run;

/// The frames that are counted; callgrind collects only inside this function.
[[gnu::noinline]] void probeFrames(Run& run, int frames) {
    for (int i = 0; i < frames; ++i) run.frame();
}

int standing(const char* wanted, int frames) {
    Run run(3);
    while (run.pilot.activity() != wanted && run.engine.frame() < 60 * 120) run.frame();
    run.frame();  // the first frame of the situation may still be its set-up
    probeFrames(run, frames);
    if (run.pilot.activity() != wanted) {
        std::fprintf(stderr, "the autopilot left \"%s\" during the counted frames\n", wanted);
        return 1;
    }
    std::printf("frames %d objects %zu\n", frames, run.engine.world().liveCount());
    return 0;
}

int busiest() {
    // The first frame at the second station: its waiting passengers and those in the car
    // are made.
    Run run(3);
    while (!game::ZarnoMain::Station2) run.frame();
    std::size_t before = run.engine.world().liveCount();
    probeFrames(run, 1);
    std::printf("frames 1 spawned %zu\n", run.engine.world().liveCount() - before);
    return 0;
}

/// The runner's frames after the first, apart so that callgrind can show where they allocate
/// (--toggle-collect='*afterSetUp*').
[[gnu::noinline]] bool afterSetUp(sim::Runner& runner, const char* command) { return runner.execute(command).empty(); }

/// A sink that counts what the runner would print, so that lines cost what they cost.
int allocs() {
    std::ofstream devNull("/dev/null");
    std::ostringstream err;
    game::restoreProcessStartRunState();
    platform::Engine engine({STANDCLEAR_SCENE_DIR, 1});
    sim::Runner runner(engine, devNull, err);
    engine.store().set("dia", 2);
    if (!runner.start("ZarnoStage")) return 1;
    runner.setAutopilot(true);

    // Frame by frame: which frames allocate.
    const std::uint64_t atLoad = bench::allocations();
    if (!runner.execute("frames 1").empty()) return 1;
    const std::uint64_t firstFrame = bench::allocations() - atLoad;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> allocating;  // frame, allocations
    std::uint64_t total = 0;
    const std::uint64_t steps = 600;
    for (std::uint64_t i = 0; i < steps; ++i) {
        std::uint64_t mark = bench::allocations();
        if (!afterSetUp(runner, "frames 1")) return 1;
        std::uint64_t n = bench::allocations() - mark;
        total += n;
        if (n) allocating.emplace_back(engine.frame(), n);
    }
    // The rest through the runner's own wait, as the autopilot script plays it.
    const std::uint64_t mark = bench::allocations();
    const std::uint64_t from = engine.frame();
    if (!afterSetUp(runner, "until ZarnoMain.ClearObj.visible true 216000")) return 1;
    const std::uint64_t untilAllocs = bench::allocations() - mark;
    const std::uint64_t untilFrames = engine.frame() - from;

    std::printf("first frame (set-up) allocations %llu\n", static_cast<unsigned long long>(firstFrame));
    std::printf("frames 2-%llu: allocations %llu in %zu frames\n", static_cast<unsigned long long>(steps + 1),
                static_cast<unsigned long long>(total), allocating.size());
    for (std::size_t i = 0; i < allocating.size() && i < 8; ++i)
        std::printf("  frame %llu: %llu\n", static_cast<unsigned long long>(allocating[i].first),
                    static_cast<unsigned long long>(allocating[i].second));
    std::printf("until (frames %llu-%llu): allocations %llu, per frame %.4f\n", static_cast<unsigned long long>(from + 1),
                static_cast<unsigned long long>(engine.frame()), static_cast<unsigned long long>(untilAllocs),
                untilFrames ? static_cast<double>(untilAllocs) / static_cast<double>(untilFrames) : 0.0);
    std::printf("after set-up: allocations %llu in %llu frames\n", static_cast<unsigned long long>(total + untilAllocs),
                static_cast<unsigned long long>(engine.frame() - 1));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "standing-open") == 0) return standing("boarding", 60);
    if (std::strcmp(mode, "standing-closed") == 0) return standing("waiting for the signal", 30);
    if (std::strcmp(mode, "busiest") == 0) return busiest();
    if (std::strcmp(mode, "allocs") == 0) return allocs();
    std::fprintf(stderr, "usage: sc_frame_probe standing-open|standing-closed|busiest|allocs\n");
    return 2;
}
