// The autopilot: a careful conductor who plays the subway run and the classic stages by
// what a player sees.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace sim {

/// Watches the scene's visible objects (lamps, indications, signal, notices, the
/// platform's movement) and presses the same buttons a player would, before each frame.
/// It never reads the run state: only what is shown on the screen and in the view.
///
/// At a stop: open, let passengers board for a while, close; re-open and close when a
/// red lamp stays lit or the station holds the train for a re-opening; wait for the
/// signal, the platform doors and (at stations with a station signal) the station's
/// release; sound the buzzer. An alarm in view is answered with the emergency brake;
/// after the restart announcement the run goes on.
class Autopilot {
public:
    /// Looks up the lists of the names it watches in the engine's world (which it shares
    /// for its life).
    explicit Autopilot(platform::Engine& engine);

    /// Looks at the scene and queues this frame's input. Call before each frame.
    void beforeFrame();
    /// The run-cleared display is shown.
    bool cleared() const { return cleared_; }
    /// What the autopilot is doing, for reports ("boarding", "waiting for signal", ...).
    const std::string& activity() const { return activity_; }

    /// Seconds of boarding at a stop before the doors are closed.
    float dwellSeconds = 12;
    /// When false it stops short of the buzzer and reports "ready" (for tests that act then).
    bool departs = true;
    /// When set, presses go here instead of straight to the engine (a front end can turn
    /// them into real pointer clicks through its window).
    std::function<void(platform::GameObject& button, platform::InputKind kind)> pressHook;

private:
    // Names are those of the list in autopilot.cpp.
    bool visible(std::uint8_t name) const;
    bool inScene(std::uint8_t name) const;   ///< such an object exists, shown or not
    bool peopleAtTheDoors() const;
    void press(std::uint8_t button);
    void hold(std::uint8_t button, platform::InputKind kind);
    bool readyToDepart();
    bool announcementHolds();
    void setActivity(const char* what) {
        if (what == activityText_) return;   // the same activity as last frame
        activityText_ = what;
        activity_ = what;
    }

    platform::Engine& engine_;
    std::vector<const std::vector<platform::GameObject*>*> lists_;   ///< by name
    const char* activityText_ = nullptr;
    std::string activity_ = "starting";
    bool cleared_ = false;
    bool openedHere_ = false;        ///< the doors were opened at this stop
    bool brakePulled_ = false;       ///< the brake answered the alarm now in view
    bool releaseBrake_ = false;      ///< release the brake button next frame
    bool buzzed_ = false;            ///< the buzzer was sounded and the train has not moved yet
    bool hadPlatform_ = false;
    float lastPlatformX_ = 0;
    bool moving_ = false;
    bool doorsStoodOpen_ = false;        ///< the doors have stood fully open at this opening
    std::uint64_t doorsClosedSince_ = 0; ///< frame the closing finished
    std::uint64_t readySince_ = 0;       ///< frame everything was first seen ready
    double openTime_ = 0;                ///< game time the doors stood fully open
    double closedTime_ = 0;              ///< game time the closing finished
    double buzzTime_ = 0;                ///< game time of the last buzzer
    double dwell_ = 0;                   ///< boarding time of this opening
    bool wasClosedStill_ = false;
    bool announcementSeen_[3] = {};   ///< in-car announcements heard so far
    bool announcementHolds_[3] = {};  ///< ...and whether each began where it holds the train
};

}  // namespace sim
