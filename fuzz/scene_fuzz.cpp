// Fuzzes the scene loader: a fuzzed scene file is loaded over a small good scene, as a
// `load` in a run does. A refused file names why and leaves the good scene as it was; an
// accepted one is built and plays a few frames.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "game/register_all.h"
#include "platform/engine.h"

namespace {

constexpr const char* kBase = R"({"objects": [{"name": "Stay", "label": {"text": "stay"}}, {"name": "Knob", "button": {}}]})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        game::restoreProcessStartRunState();
        std::ofstream(fuzz::scratch() / "Base.json") << kBase;
        return true;
    }();
    (void)ready;
    game::restoreProcessStartRunState();
    fuzz::writeBytes(fuzz::scratch() / "Fuzz.json", data, size);

    platform::Engine engine({fuzz::scratch(), 1});
    if (!engine.loadNow("Base").empty()) std::abort();
    const std::size_t before = engine.world().liveCount();
    const std::string error = engine.loadNow("Fuzz");
    if (!error.empty()) {
        // Refused whole: the scene that was there stays, untouched.
        if (engine.activeScene() != "Base" || engine.world().liveCount() != before) std::abort();
        return 0;
    }
    for (int frame = 0; frame < 4; ++frame) engine.runFrame(1.0f / 60.0f);
    return 0;
}
