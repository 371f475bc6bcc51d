// Playing the game in a desktop window.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/runner.h"

namespace desktop {

/// What the page around a window may do once the window is open (a browser page feeds its
/// touches and reads the recorded run through it). Positions are framebuffer pixels.
class WindowControl {
public:
    virtual ~WindowControl() = default;
    /// Fingers by id, several at once: a finger presses the button or takes the joystick it
    /// lands on; a hold lasts while the finger stays on its button. The mouse is finger 0.
    virtual void fingerDown(int id, float px, float py) = 0;
    virtual void fingerMove(int id, float px, float py) = 0;
    virtual void fingerUp(int id) = 0;
    /// The run so far as a sim script (empty when the window does not record).
    virtual std::string recordedScript() = 0;
    /// Stops the logic frames while the page is hidden (drawing goes on when it is shown).
    virtual void setHidden(bool hidden) = 0;
};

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
    /// Written when the window closes: every drawn frame's time in milliseconds (from one
    /// shown frame to the next) with the framebuffer's size, one frame a line. For measuring.
    std::optional<std::filesystem::path> frameLog;

    // Where the window lives. Unset, it is a desktop window; a browser page sets them.
    /// Runs `frame` until it returns false. Unset: a plain loop here. A browser page hands
    /// it to its animation frames instead (and never returns).
    std::function<void(std::function<bool()>)> loop;
    /// More listeners of the game's events (the page keeps its store on a "save" event).
    std::vector<platform::EventSink*> sinks;
    /// Told the window's controls once it is open.
    std::function<void(WindowControl&)> opened;
    /// Opens a link; unset: the system's browser. Only web addresses reach it.
    std::function<bool(std::string_view)> openUrl;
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
