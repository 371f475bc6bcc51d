// Which classic controller runs the stage, and the speed and station flags it publishes.
#pragma once

#include <cstdint>

namespace game {

/// The classic passengers and the clock serve stages of all four controllers, so they ask
/// the controller that set the stage up rather than one class's leftovers of an earlier
/// stage.
struct ClassicStage {
    enum class Controller : std::int32_t {
        None,    ///< no classic stage has started in this process
        Main2,   ///< five stations
        Main00,  ///< four stations with hints
        Main1,   ///< four stations
        Main3,   ///< four stations, crowded
    };

    static inline Controller running = Controller::None;  ///< set by each controller's set-up

    /// Scenery speed of the running controller (0 when none has run).
    static float backSpeed();
    /// Station flag 1 to 5 of the running controller (false for a station it does not have).
    static bool station(int n);
};

}  // namespace game
