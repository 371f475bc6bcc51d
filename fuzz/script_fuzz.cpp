// Fuzzes the headless runner's script parser: a fuzzed script runs against the game's own
// scenes from the run menu. Every wait is held to a few frames, so the commands and their
// values are what gets tried, not the length of a run.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_input.h"
#include "game/register_all.h"
#include "platform/engine.h"
#include "sim/runner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (game::restoreProcessStartRunState(), true);
    (void)ready;
    game::restoreProcessStartRunState();
    std::istringstream script(fuzz::boundFrames({reinterpret_cast<const char*>(data), size}, 30));

    platform::Engine engine({fuzz::sceneDir(), 1});
    std::ostringstream out, err;
    sim::Runner runner(engine, out, err);
    if (!runner.start("Menu01")) std::abort();
    const int status = runner.run(script);
    // A refused line always says which line and why.
    if (status != sim::ExitOk && err.str().rfind("script:", 0) != 0) std::abort();
    return 0;
}
