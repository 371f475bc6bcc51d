// Fuzzes the settings store reader and the device file beside it. A store file is either
// read whole (and then saves and reads back the same values) or set aside with a warning,
// leaving an empty store; a device file is applied whole or not at all.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_input.h"
#include "game/register_all.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/settings_store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = fuzz::scratch() / "store";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path file = dir / "settings.json";
    fuzz::writeBytes(file, data, size);

    int warnings = 0;
    auto warn = [&warnings](std::string_view) { ++warnings; };
    platform::SettingsStore store = platform::SettingsStore::open(file, warn);
    if (warnings > 0) {
        // Set aside, never half read.
        if (!store.values().empty() || fs::exists(file)) std::abort();
    } else {
        const auto values = store.values();
        if (!store.save()) std::abort();
        platform::SettingsStore again = platform::SettingsStore::open(file, warn);
        if (warnings > 0 || again.values() != values) std::abort();
    }

    // The same bytes as the device file beside a store.
    static const bool ready = (game::restoreProcessStartRunState(), true);
    (void)ready;
    const fs::path deviceFile = dir / "device.json";
    fuzz::writeBytes(deviceFile, data, size);
    platform::Engine engine({fuzz::scratch(), 1});
    const platform::DeviceSettings defaults = engine.device().settings;
    if (!engine.device().loadSettings(deviceFile)) {
        if (engine.device().settings.videoAdUnit != defaults.videoAdUnit ||
            engine.device().settings.makerUrl != defaults.makerUrl)
            std::abort();
    }
    return 0;
}
