// The window's drawing for instruction counting: frames of a standing rush-hour run drawn
// offscreen at 1920 x 1080, as the window draws them. With the software renderer on the
// calling thread (LP_NUM_THREADS=0) every instruction of a drawn frame, the rasteriser's
// included, runs inside probeDraws, so callgrind counts the whole of it steadily on a busy
// machine. scripts/perf.sh drives it:
//
//   LP_NUM_THREADS=0 valgrind --tool=callgrind --collect-atstart=no
//       --toggle-collect='*probeDraws*' sc_draw_probe [FRAMES] [SCALE]
//
// SCALE is the 3D view's resolution (1 full, as the window starts).
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "bench/zarno_run.h"
#include "desktop/offscreen.h"
#include "desktop/renderer.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

/// The frames that are counted: logic, drawing and the wait for the picture.
[[gnu::noinline]] void probeDraws(bench::Run& run, desktop::OffscreenTarget& target, desktop::Renderer& renderer,
                                  const desktop::DrawOptions& options, int frames) {
    for (int i = 0; i < frames; ++i) {
        run.frame();
        target.bind();
        renderer.draw(run.engine, kWidth, kHeight, options);
        target.readPixels();
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 4;
    desktop::DrawOptions options;
    options.sceneScale = argc > 2 ? static_cast<float>(std::atof(argv[2])) : 1.0f;
    desktop::OffscreenTarget target;
    desktop::Renderer renderer;
    std::string error;
    if (!target.create(kWidth, kHeight, error) || !renderer.init(error)) {
        std::fprintf(stderr, "sc_draw_probe: %s\n", error.c_str());
        return 1;
    }
    bench::Run run(3);
    renderer.prepare(run.engine);
    while (run.pilot.activity() != "boarding") run.frame();
    // The first draws build the atlas's glyphs and the driver's shaders: not counted.
    for (int i = 0; i < 3; ++i) probeDraws(run, target, renderer, options, 1);
    // The process's CPU time, every thread's: steadier than the wall clock on a busy machine.
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    };
    const double t0 = cpu();
    probeDraws(run, target, renderer, options, frames);
    const double ms = (cpu() - t0) / frames;
    std::printf("frames %d draw calls %d shapes %d culled %d cpu ms a frame %.2f\n", frames, renderer.counts().drawCalls,
                renderer.counts().shapes, renderer.counts().culled, ms);
    return 0;
}
