// The autopilot's conductor rules, reading only what is visible in the scene.
#include "sim/autopilot.h"

#include "platform/world.h"

namespace sim {

// Every name the autopilot looks for. Their lists are looked up once, when it is made, so
// that looking at the scene every frame is a walk over a few objects without a lookup.
namespace names {
enum Name : std::uint8_t {
    ClearObj,
    KinkyuButton,
    Home,
    hijyoushingou2,
    bougo,
    Cam1,
    CloseButton,
    MoveObj,
    OpenButton,
    akaright1,
    akaright2,
    akaright3,
    akaright4,
    Shanai,
    ShanaiEND,
    Shanai2,
    Shanai2END,
    Shanai3,
    Shanai3END,
    EkiShingo,
    EkiShinko,
    EkiTojime,
    Saikaihei,
    Shinko,
    DoorOK,
    BuzzerButton,
    humanIn,
    kidIn,
    humanOut,
    humanOutLast,
    kNameCount
};
constexpr const char* kNames[kNameCount] = {"ClearObj", "KinkyuButton", "Home", "hijyoushingou2", "bougo", "Cam1", "CloseButton", "MoveObj", "OpenButton", "akaright1", "akaright2", "akaright3", "akaright4", "Shanai", "ShanaiEND", "Shanai2", "Shanai2END", "Shanai3", "Shanai3END", "EkiShingo", "EkiShinko", "EkiTojime", "Saikaihei", "Shinko", "DoorOK", "BuzzerButton", "humanIn", "kidIn", "humanOut", "humanOut (last)"};
}  // namespace names

using namespace names;

namespace {
constexpr Name kLamps[] = {akaright1, akaright2, akaright3, akaright4};
constexpr int kLampPatienceFrames = 150;   // a late lamp goes dark within 120 frames of the closing
constexpr double kHeldPatience = 1.0;      // seconds closed before a blink-off counts as "held"
constexpr double kShortDwell = 3.0;        // boarding time of a re-opening
constexpr double kDepartureGrace = 0.5;    // seconds for a departure to show movement
constexpr double kSettle = 1.0;            // seconds after the start before the first press
constexpr double kPassengerPatience = 90;  // seconds the doors stay open for people still on the move
// The people of the classic stages, by the names they go by on the platform.
constexpr Name kPeople[] = {humanIn, kidIn, humanOut, humanOutLast};
}  // namespace

Autopilot::Autopilot(platform::Engine& engine) : engine_(engine) {
    lists_.reserve(kNameCount);
    for (const char* name : kNames) lists_.push_back(&engine_.world().namedList(name));
    activity_.reserve(64);  // room for the longest activity, so that a change does not allocate
}

bool Autopilot::visible(std::uint8_t name) const { return platform::World::firstShown(*lists_[name]) != nullptr; }

void Autopilot::press(std::uint8_t button) { hold(button, platform::InputKind::Click); }

void Autopilot::hold(std::uint8_t button, platform::InputKind kind) {
    // A player can only press what is on the screen.
    platform::GameObject* o = platform::World::firstShown(*lists_[button]);
    if (!o || !o->button) return;
    if (pressHook) pressHook(*o, kind);
    else engine_.queueInput(platform::ObjectRef(o), kind);
}

bool Autopilot::inScene(std::uint8_t name) const { return !lists_[name]->empty(); }

bool Autopilot::peopleAtTheDoors() const {
    // Someone on the platform in front of the doors, in the doorway or still in the car
    // on the way out.
    for (Name name : kPeople) {
        for (const platform::GameObject* o : *lists_[name]) {
            if (o->destroyed() || !o->shownInHierarchy()) continue;
            const platform::Vec3 p = o->worldPosition();
            if (p.z > -7.5f && p.z < 3.5f && p.x > -20.f && p.x < 5.f) return true;
        }
    }
    return false;
}

bool Autopilot::readyToDepart() {
    for (Name lamp : kLamps)
        if (visible(lamp)) return false;
    // Platform doors and a departure signal, where the line has them.
    if ((inScene(DoorOK) && !visible(DoorOK)) || (inScene(Shinko) && !visible(Shinko))) return false;
    // Where the station has its own signal, it must release the train too.
    if (visible(EkiShingo) && !visible(EkiShinko)) return false;
    return true;
}

bool Autopilot::announcementHolds() {
    // An in-car announcement that began while standing at a station with its own signal
    // holds the departure until it ends; one begun elsewhere does not.
    static constexpr Name kParts[3][2] = {{Shanai, ShanaiEND}, {Shanai2, Shanai2END}, {Shanai3, Shanai3END}};
    bool holds = false;
    for (int i = 0; i < 3; ++i) {
        bool playing = visible(kParts[i][0]);
        if (playing && !announcementSeen_[i]) {
            announcementSeen_[i] = true;
            announcementHolds_[i] = visible(EkiShingo) && !moving_;
        }
        holds = holds || (playing && announcementHolds_[i] && !visible(kParts[i][1]));
    }
    return holds;
}

void Autopilot::beforeFrame() {
    const std::uint64_t frame = engine_.frame();
    const double now = engine_.time();
    if (releaseBrake_) {
        hold(KinkyuButton, platform::InputKind::Up);
        releaseBrake_ = false;
    }
    if (visible(ClearObj)) {
        cleared_ = true;
        setActivity("cleared");
        return;
    }
    // A player takes a moment to look at the scene before the first press.
    if (now < kSettle) {
        setActivity("looking around");
        return;
    }

    // The view moves while the train does.
    if (platform::GameObject* home = platform::World::firstShown(*lists_[Home])) {
        float x = home->worldPosition().x;
        moving_ = hadPlatform_ && x != lastPlatformX_;
        lastPlatformX_ = x;
        hadPlatform_ = true;
    }

    // An alarm: pull the emergency brake once, then wait for the restart.
    if (visible(hijyoushingou2) || visible(bougo)) {
        if (!brakePulled_) {
            hold(KinkyuButton, platform::InputKind::Down);
            releaseBrake_ = true;
            brakePulled_ = true;
        }
        setActivity("alarm: waiting for the restart");
        return;
    }
    brakePulled_ = false;

    if (moving_) {
        openedHere_ = false;
        buzzed_ = false;
        readySince_ = 0;
        doorsStoodOpen_ = false;
        setActivity("running");
        return;
    }
    if (buzzed_) {
        if (now - buzzTime_ < kDepartureGrace) return;
        buzzed_ = false;  // it did not move: look again
    }

    // The standing camera shows at a stop; a stage with one camera stands when nothing moves.
    const bool atStation = visible(Cam1) || (!inScene(Cam1) && hadPlatform_);
    const bool open = visible(CloseButton);  // shown while the doors are open or opening
    const bool doorMoving = visible(MoveObj);

    if (atStation && !openedHere_ && !open) {
        press(OpenButton);
        openedHere_ = true;
        dwell_ = dwellSeconds;
        setActivity("opening the doors");
        return;
    }

    if (open) {
        wasClosedStill_ = false;
        if (doorMoving) {
            doorsStoodOpen_ = false;
            setActivity("doors opening");
            return;
        }
        if (!doorsStoodOpen_) {
            doorsStoodOpen_ = true;
            openTime_ = now;
        }
        if (now - openTime_ < dwell_) {
            setActivity("boarding");
            return;
        }
        if (announcementHolds()) {
            setActivity("doors open until the in-car announcement ends");
            return;
        }
        if (peopleAtTheDoors() && now - openTime_ < kPassengerPatience) {
            setActivity("passengers getting on and off");
            return;
        }
        press(CloseButton);
        setActivity("closing the doors");
        return;
    }

    if (doorMoving) {
        setActivity("doors closing");
        wasClosedStill_ = false;
        return;
    }
    if (!wasClosedStill_) {
        wasClosedStill_ = true;
        doorsClosedSince_ = frame;
        closedTime_ = now;
    }

    bool lampLit = false;
    for (Name lamp : kLamps) lampLit = lampLit || visible(lamp);
    if (lampLit) {
        if (frame - doorsClosedSince_ > kLampPatienceFrames) {
            // A door that did not close: open and close it again.
            press(OpenButton);
            dwell_ = kShortDwell;
            setActivity("re-opening: a door lamp stayed lit");
        } else {
            setActivity("waiting for the door lamps");
        }
        return;
    }

    // An in-car announcement at a station with a signal ends only with the doors open.
    if (announcementHolds() && now - closedTime_ > kHeldPatience) {
        press(OpenButton);
        dwell_ = kShortDwell;
        setActivity("re-opening: the in-car announcement must end first");
        return;
    }

    // The station holds the train: its door-closing indication blinks and no release shows.
    if (visible(EkiShingo) && visible(Shinko) && visible(DoorOK) && !visible(EkiShinko) &&
        !visible(EkiTojime) && visible(Saikaihei) && now - closedTime_ > kHeldPatience) {
        press(OpenButton);
        dwell_ = kShortDwell;
        setActivity("re-opening: the station asks for it");
        return;
    }

    if (!readyToDepart()) {
        readySince_ = 0;
        setActivity(!visible(DoorOK) ? "waiting for the platform doors" : "waiting for the signal");
        return;
    }
    // The signal flag follows what is shown one frame late: look twice before the buzzer.
    if (readySince_ == 0) {
        readySince_ = frame;
        return;
    }
    if (frame - readySince_ < 2) return;
    if (!departs) {
        setActivity("ready");
        return;
    }
    press(BuzzerButton);
    buzzed_ = true;
    buzzTime_ = now;
    readySince_ = 0;
    setActivity("buzzer");
}

}  // namespace sim
