// Fuzzes the window's replay reader: a fuzzed recording is opened and played frame by
// frame, as `standclear --replay FILE` plays it, until it ends, fails or has run its frames.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "desktop/recording.h"
#include "fuzz/fuzz_input.h"
#include "game/register_all.h"
#include "platform/engine.h"
#include "sim/runner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (game::restoreProcessStartRunState(), true);
    (void)ready;
    game::restoreProcessStartRunState();
    const std::string bounded = fuzz::boundFrames({reinterpret_cast<const char*>(data), size}, 30);
    const auto file = fuzz::scratch() / "replay.txt";
    fuzz::writeBytes(file, reinterpret_cast<const std::uint8_t*>(bounded.data()), bounded.size());

    platform::Engine engine({fuzz::sceneDir(), 1});
    std::ostringstream out, err;
    sim::Runner runner(engine, out, err);
    if (!runner.start("Start")) std::abort();
    desktop::Replay replay(runner);
    std::string error;
    if (!replay.open(file, error)) std::abort();  // the file is there and readable
    for (int frame = 0; frame < 120 && !replay.done(); ++frame) {
        error = replay.beforeFrame();
        if (!error.empty()) {
            if (error.rfind("replay line ", 0) != 0) std::abort();  // says where
            break;
        }
        engine.runFrame(1.0f / 60.0f);
    }
    return 0;
}
