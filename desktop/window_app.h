// Playing the game in a desktop window.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "sim/runner.h"

namespace desktop {

struct WindowOptions {
    sim::Options session;                          ///< scene, seed, store folder, presets
    std::optional<std::filesystem::path> record;   ///< write the player's inputs as a sim script
    std::optional<std::filesystem::path> replay;   ///< play such a script in the window
    /// Script lines run at their frames while the player (or a test driver) plays on: the
    /// player's input stays live, unlike a replay. For tests that force a moment.
    std::optional<std::filesystem::path> cues;
    bool advise = false;          ///< print the autopilot's presses with window positions (for driving tests)
    int speed = 1;                ///< logic frames per 1/60 s of real time (tests run faster)
    bool demo = false;            ///< the autopilot plays, pressing the buttons itself (attract mode)
    bool closeAfterReplay = false;  ///< close the window when the replay has ended (for tests)
    std::filesystem::path shotFolder = ".";        ///< where F12 saves screenshots
};

/// Writes what the bound framebuffer shows as a new PNG in `folder` (never replacing a
/// file): standclear-shot-N.png with the first free N from `nextNumber`.
bool saveFramebuffer(int width, int height, const std::filesystem::path& folder, int& nextNumber,
                     std::filesystem::path& written, std::string& error);

/// Whether a display is there to open a window on.
bool haveDisplay();

/// Opens the window and plays until it is closed. Returns the exit status.
int playInWindow(const WindowOptions& options);

}  // namespace desktop
