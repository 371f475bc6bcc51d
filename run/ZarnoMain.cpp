// ZarnoMain: set-up of the subway run, its station cycle, the conductor's buzzer and
// door checks, the alarm of the run with the emergency brake, and passenger spawning.
#include "run/ZarnoMain.h"

#include <cmath>

#include "doors/HomedorrRnew.h"
#include "doors/RightController.h"
#include "scoring/PointController.h"
#include "signals/NewSignal.h"

namespace game {

using platform::ObjectRef;
using platform::Vec3;

namespace {

constexpr Vec3 kSceneryAtStation{-69, 25, 8};
constexpr Vec3 kPlatformAtStation{-30, -2.4f, -3};
// Scenery and platform jump by the same 64 units short of their station positions (-133 to -69,
// -94 to -30), so their distance from each other stays as it is. Changing one pair means changing
// the other.
constexpr Vec3 kSceneryAtJump{-133, 25, 8};
constexpr Vec3 kPlatformAtJump{-94, -2.4f, -3};
// Departing runs the scenery from -69 to 70, which is 139 units. At one unit per second squared
// from rest that takes about 16.7 s and ends near speed 16.7, close to the entry speed that
// replaces it.
constexpr float kJumpThreshold = 70;
// Entry speed, braking and the 64-unit run-in belong together: 16 x 16 / (2 x 1.99) is about 64.3,
// so the train comes to rest almost exactly at the station position and the final placement hardly
// shows.
constexpr float kEntrySpeed = 16;
constexpr float kBraking = 1.99f;
constexpr float kEmergencyBraking = 5;
constexpr float kWaitingY = -1.2f;
constexpr float kCarY = -1.09f;
constexpr float kCarZ = 1.02f;

}  // namespace

namespace {

using W = SpawnSpot::When;

// The first platform, filled at set-up (z offsets from the row value).
constexpr SpawnSpot kFirstPlatform[] = {
    {0.22f, 0, W::Crowd},     {-13.2f, -2, W::Always}, {-26.2f, -3, W::Rush},   {-40.5f, -3, W::Crowd},
    {-53.8f, -5, W::Always},  {-66.7f, 0, W::Rush},    {-81.2f, -1, W::Always}, {-107.5f, -2, W::Always},
    {-121.7f, -3, W::Always}, {-134.8f, -2, W::Crowd},
};

// The refill batch while the doors stand open (absolute z).
constexpr SpawnSpot kRefill[] = {
    {0.22f, -13, W::Crowd},      {-13.2f, -30, W::RushAndCrowd}, {-26.2f, -20, W::Rush},  {-40.5f, -15, W::Crowd},
    {-53.8f, -14, W::Rush},      {-66.7f, -21, W::Rush},         {-81.2f, -25, W::Crowd}, {-107.5f, -16.5f, W::RushAndCrowd},
    {-121.7f, -17, W::Crowd},    {-134.8f, -27, W::Rush},
};

// The platforms running in at stations 2 to 5 (z offsets from the row value).
constexpr SpawnSpot kStation2[] = {
    {-63.78f, -1, W::Crowd},  {-77.2f, -3, W::Always}, {-90.2f, 0, W::Rush},    {-104.5f, -7, W::Always},
    {-117.8f, -3, W::Always}, {-130.7f, -2, W::Crowd}, {-145.2f, -5, W::Always}, {-171.5f, -2, W::Always},
    {-185.7f, 0, W::Rush},    {-198.8f, -7, W::Crowd},
};
constexpr SpawnSpot kStation3[] = {
    {-63.78f, -6, W::Crowd},  {-77.2f, 0, W::Always},  {-90.2f, -2, W::Rush},   {-104.5f, -3, W::Always},
    {-117.8f, -5, W::Always}, {-130.7f, -1, W::Crowd}, {-145.2f, -2, W::Always}, {-171.5f, 0, W::Rush},
    {-185.7f, -7, W::Always}, {-198.8f, 0, W::Crowd},
};
// Eight spots instead of ten: nobody waits at -104.5 or -185.7. A row holds five passengers when
// neither Crowd nor Rush applies, and eight when both do.
constexpr SpawnSpot kStation4[] = {
    {-63.78f, -2, W::Always}, {-77.2f, -7, W::Always}, {-90.2f, -3, W::Rush},   {-117.8f, -2, W::Always},
    {-130.7f, -1, W::Rush},   {-145.2f, 0, W::Always}, {-171.5f, 0, W::Crowd},  {-198.8f, 0, W::Always},
};
constexpr SpawnSpot kStation5[] = {
    {-63.78f, -2, W::Always}, {-77.2f, 0, W::Crowd},   {-90.2f, -5, W::Always}, {-117.8f, -3, W::Rush},
    {-130.7f, -1, W::Always}, {-145.2f, -3, W::Rush},  {-171.5f, -4, W::Always}, {-185.7f, -1, W::Crowd},
    {-198.8f, 0, W::Always},
};

// The car's alighting passengers at stations 2 to 5.
constexpr CarSpot kCar2[] = {
    {1, -120.45f, 170, W::Always}, {1, -122.84f, 190, W::Crowd}, {1, -27.33f, 190, W::Crowd},
    {2, -11.71f, 170, W::Always},  {2, -79.79f, 170, W::Crowd},  {2, -135.85f, 190, W::Always},
    {3, 1.31f, 170, W::Crowd},     {3, -106.2f, 170, W::Always}, {3, -95.42f, 190, W::Always},
    {4, -67.86f, 190, W::Crowd},   {4, -14.06f, 190, W::Always}, {5, -65.47f, 170, W::Always},
    {5, -133.42f, 170, W::Crowd},  {6, -24.93f, 170, W::Crowd},
};
// The order of entries does not matter to fillCar, which scans the whole table once for each
// group. The group number alone decides which passengers share a template.
constexpr CarSpot kCar3[] = {
    {1, -52.22f, 170, W::Always}, {1, -120.45f, 170, W::Always}, {1, -122.84f, 190, W::Always},
    {1, -41.86f, 190, W::Always}, {2, -11.71f, 170, W::Crowd},   {2, -135.85f, 190, W::Crowd},
    {3, 1.31f, 170, W::Always},   {3, -95.42f, 190, W::Always},  {4, -67.86f, 190, W::Crowd},
    {4, -14.06f, 190, W::Crowd},  {5, -65.47f, 170, W::Crowd},   {5, -133.42f, 170, W::Crowd},
    {6, -24.93f, 170, W::Always},
};
constexpr CarSpot kCar4[] = {
    {1, -52.22f, 170, W::Crowd},  {1, -120.45f, 170, W::Always}, {1, -148.9f, 190, W::Always},
    {1, -122.84f, 190, W::Crowd}, {1, -41.86f, 190, W::Crowd},   {1, -27.33f, 190, W::Always},
    {2, -11.71f, 170, W::Crowd},  {2, -79.79f, 170, W::Crowd},   {3, 1.31f, 170, W::Always},
    {3, -95.42f, 190, W::Crowd},  {4, -67.86f, 190, W::Crowd},   {5, -133.42f, 170, W::Crowd},
    {6, -24.93f, 170, W::Always},
};
// Every spot is Always, so at the last stop all fifteen passengers are made whatever the timetable
// and the crowd draw.
constexpr CarSpot kCar5[] = {
    {1, -52.22f, 170, W::Always}, {1, -120.45f, 170, W::Always}, {1, -148.9f, 190, W::Always},
    {1, -82.03f, 190, W::Always}, {1, -41.86f, 190, W::Always},  {1, -27.33f, 190, W::Always},
    {2, -11.71f, 170, W::Always}, {2, -79.79f, 170, W::Always},  {2, -135.85f, 190, W::Always},
    {3, 1.31f, 170, W::Always},   {3, -106.2f, 170, W::Always},  {3, -95.42f, 190, W::Always},
    {4, -14.06f, 190, W::Always}, {5, -133.42f, 170, W::Always}, {6, -24.93f, 170, W::Always},
};

constexpr int kCarDrawGroups = 7;  // the seventh draw has no spots but still draws

}  // namespace

// ---------------------------------------------------------------- set-up

void ZarnoMain::onStart() {
    // 1. The emergency of this run.
    bougo.hide();
    h = false;
    // This flag, kinkyu, BackSpeed and the station flags are static and outlive the object, so a
    // new run has to set them again or it would begin with the state of the one before.
    hijyou = false;
    // The draw gives 60..99. Up to 90 there is no alarm, 91..95 gives the signal alarm and 96..99
    // the protection-radio alarm, so 9 of the 40 values bring an alarm.
    hijyoukakuritu = static_cast<float>(platform::randomRange(60, 100));
    hijyouteishimin = static_cast<float>(platform::randomRange(0, 1000));
    hijyoushingou.hide();
    hijyoushingou2.hide();
    bougomusensaikai.hide();
    bougomusensound.hide();
    ekihijyousound.hide();
    ekisaikai.hide();
    nowtime = 0;
    kinkyu = false;
    kinkyusound = 0;
    kinkyusoundoff = false;
    kinkyu1.show();
    kinkyu2.hide();
    KinkyuAddPoint = false;

    // 2. Direction: the down line passes the sceneries in reverse order.
    if (platform::store().get("kudari") != 0) {
        // Only the references are reordered. The rest of the controller goes by Back11 to Back15
        // and needs no test of the direction.
        Back11 = Back05, Back12 = Back04, Back13 = Back03, Back14 = Back02, Back15 = Back01;
    } else {
        Back11 = Back01, Back12 = Back02, Back13 = Back03, Back14 = Back04, Back15 = Back05;
    }

    // 3. Timetable and crowd.
    dia = platform::store().get("dia");
    // x is the row step and y the crowd draw, with a crowd at y <= 10. Timetables 1 and 3 draw
    // 0..29, so 11 values in 30 are crowded; timetable 5 draws 0..14 here, 11 in 15. The last
    // branch draws 0..10 and is crowded each time.
    if (dia == 1 || dia == 3) {
        x = 3;
        y = platform::randomRange(0, 30);
    } else if (dia == 5) {
        x = 3;
        y = platform::randomRange(0, 15);
    } else {
        x = 2;
        y = platform::randomRange(0, 11);
    }

    // 4. The first platform, placed before the platform moves to its station position.
    fillRows(kFirstPlatform);

    // 5. Cameras, flags, audio source, speed, refill timer.
    Cam1.show();
    Cam2.hide();
    StartGame = false;
    TappedBuzz = false;
    // Exactly one station flag is set at a time. The station step and Newstation both rely on
    // this.
    Station1 = true;
    Station2 = Station3 = Station4 = Station5 = false;
    ClearObj.hide();
    dummyBuzz.hide();
    source_ = platform::SourceRef(gameObject());
    BackSpeed = 0;
    // Zero lets the first refill through as soon as the doors open, without the six-second wait.
    time = 0;

    // 6. Sceneries and platform at the station position.
    placeScenery(kSceneryAtStation, kPlatformAtStation);

    // 7. Train objects and announcements.
    train1.show();
    train2.hide();
    train3.hide();
    train4.hide();
    train5.hide();
    Housou02.hide();
    Housou03.hide();
    Housou04.hide();

    // 8. Departure and arrival sounds of the chosen train.
    const platform::ClipRef leave[] = {train1leave, train2leave, train3leave, train4leave, train5leave};
    const platform::ClipRef arrive[] = {train1arrive, train2arrive, train3arrive, train4arrive, train5arrive};
    std::int32_t train = platform::store().get("train");
    // The check keeps the index inside the two arrays. With any other stored number both clips
    // stay as they were.
    if (train >= 1 && train <= 5) {
        sound1 = leave[train - 1];
        sound2 = arrive[train - 1];
    }
}

// ---------------------------------------------------------------- the station cycle

void ZarnoMain::onFrame() {
    const float dt = platform::frameTime();

    // 1. Emergency step, with the door flags as they stand at the start of the frame.
    const bool openedAndNotClosing = RightController::isOpend2;
    const bool lampsDark = RightController::isClosed;
    nowtime += dt;
    // Taken before the cameras are switched further down, so a stop or a departure shows in this
    // flag one frame later.
    ekiteishi = Cam1.shown();
    // Runs ahead of the movement steps because it can set kinkyu, and the brake then acts in the
    // same frame.
    alarmWindow();

    // 2. Crowd draw, every frame.
    if (dia == 1 || dia == 3) y = platform::randomRange(0, 30);
    else if (dia == 5) y = platform::randomRange(0, 20);
    else y = platform::randomRange(0, 11);

    // 3. Platform refill while the doors stand open.
    if (!lampsDark && openedAndNotClosing) refillPlatform();

    // 4. Stop announcements; never hidden again during the run.
    if (RightController::isOpend) {
        // The station flags already name the stop the train stands at, since they move on at the
        // jump, before the running in.
        if (Station2) Housou02.show();
        if (Station3) Housou03.show();
        if (Station4) Housou04.show();
        if (Station5) ClearObj.show();
    }

    // 5. Station objects; the first frame of a station makes its passengers.
    ObjectRef trains[] = {train1, train2, train3, train4, train5};
    auto onlyTrain = [&trains](int n) {
        for (int i = 0; i < 5; ++i) trains[i].setShown(i == n - 1);
    };
    if (Station1) {
        Back11.show();
        onlyTrain(1);
    } else {
        Back11.hide();
    }
    // Copied here, while Newstation changes the flags in a later step. A new station therefore
    // gets its scenery, train and passengers on the next frame, before the platform has left its
    // jump position.
    const bool flags[] = {Station2, Station3, Station4, Station5};
    ObjectRef sceneries[] = {Back12, Back13, Back14, Back15};
    for (int n = 2; n <= 5; ++n) {
        ObjectRef scenery = sceneries[n - 2];
        if (flags[n - 2]) {
            // The hidden scenery is the mark that this station is new. The test must come before
            // show(), otherwise no passengers would be made; without it a full set would be added
            // every frame.
            if (!scenery.shown()) makeStationPassengers(n);
            scenery.show();
            onlyTrain(n);
        } else {
            scenery.hide();
        }
    }

    // 6. Running in.
    if (StartGame) {
        // An emergency during the running in does not change the braking rate: StartGame keeps
        // emergencyBraking out, and the train still rolls to the platform with the brake sound on.
        BackSpeed = BackSpeed - kBraking * dt;
        moveScenery(BackSpeed * dt);
        if (kinkyu) kinkyusoundobj.show();
        if (BackSpeed < 0) {
            Cam2.hide();
            Cam1.show();
            // Speed must be exactly 0 here, because the buzzer and the alarm restart compare with
            // 0 to tell that the train stands.
            BackSpeed = 0;
            // Removes the remainder left by the frame length. The departure bonus compares the
            // platform position for equality and would otherwise be missed.
            placeScenery(kSceneryAtStation, kPlatformAtStation);
            StartGame = false;
            // Clears kinkyu before the next step looks at it. Left set, emergencyBraking would run
            // in this frame too and repeat the stop announcement.
            if (kinkyu) finishEmergencyAtPlatform();
        }
    }

    // 7. Emergency braking between stations.
    if (!StartGame && kinkyu) emergencyBraking();

    // 8. Departing.
    if (TappedBuzz && !kinkyu) {
        Cam2.show();
        Cam1.hide();
        // Acceleration is one unit per second squared. After an emergency stop between stations
        // the buzzer resumes from the present position, so only the rest of the way to the
        // threshold is run.
        BackSpeed = BackSpeed + dt;
        moveScenery(BackSpeed * dt);
        // Back11 can stand for the whole scenery, even while hidden, because all five sceneries
        // are moved and placed together.
        if (sceneryX() > kJumpThreshold) {
            // Stopping comes before Newstation, which plays the arrival sound on the same source;
            // the other way round that sound would be cut off.
            source_.stop();
            placeScenery(kSceneryAtJump, kPlatformAtJump);
            BackSpeed = kEntrySpeed;
            StartGame = true;
            TappedBuzz = false;
            Newstation();
        }
    }

    // 9. Announcement lock timer.
    if (kinkyusoundoff) {
        kinkyusound = kinkyusound + dt;
        if (kinkyusound > 10) {
            kinkyusoundoff = false;
            kinkyusound = 0;
        }
    }
}

// With Station5 set no branch applies, so a further call changes no flag and plays nothing.
void ZarnoMain::Newstation() {
    // From the highest flag down, so that one call takes exactly one step.
    if (Station4) {
        source_.playOnce(sound2);
        Station4 = false;
        Station5 = true;
        Nextstation.show();
        dummyBuzz.show();
        hijyoukakuritu = 0;  // the last leg has no alarm
    }
    if (Station3) {
        source_.playOnce(sound2);
        Station3 = false;
        Station4 = true;
        Nextstation.show();
    }
    if (Station2) {
        source_.playOnce(sound2);
        Station2 = false;
        Station3 = true;
        Nextstation.show();
    }
    if (Station1) {
        source_.playOnce(sound2);
        Station1 = false;
        Station2 = true;
        Nextstation.show();
    }
}

// Hidden sceneries move as well, so that whichever is shown next is already in the right place.
void ZarnoMain::moveScenery(float dx) {
    for (const ObjectRef& o : {Back11, Back12, Back13, Back14, Back15, Back2}) o.translate({dx, 0, 0});
}

void ZarnoMain::placeScenery(Vec3 scenery, Vec3 platformPos) {
    for (const ObjectRef& o : {Back11, Back12, Back13, Back14, Back15}) o.setPosition(scenery);
    Back2.setPosition(platformPos);
}

// ---------------------------------------------------------------- buzzer and door checks

PointController* ZarnoMain::points() const { return Pointobj.behaviour<PointController>(); }

void ZarnoMain::TappedButtun() {
    const bool standing = BackSpeed == 0;
    const bool closed = RightController::isClosed;
    const bool proceed = NewSignal::ShingouShinko;
    const bool platformClosed = HomedorrRnew::homedoorclosed;
    const bool alarm = hijyou;
    PointController* p = points();
    // All five conditions are needed to depart. The press only sets TappedBuzz; the movement
    // itself starts in onFrame.
    if (standing && closed && proceed && platformClosed && !alarm) {
        // The departure bonus only for a departure from the exact stopping position.
        if (Back2.position() == kPlatformAtStation && p) p->AddScore2();
        TappedBuzz = true;
        source_.playOnce(sound1);
        return;
    }
    if (!p) return;
    // At most one penalty for a press, the first that fits: with the doors open at a stand, the
    // signal and the alarm are not looked at. A press refused only by the platform doors costs
    // nothing.
    if (!closed && standing) p->ReduceScore5();
    else if (!proceed) p->ReduceScore6();
    else if (alarm) p->ReduceScore2();
}

// Only scores the press. While the train runs between stations both tests hold and ReduceScore is
// called twice; standing between stations it is called once, and at a platform not at all.
void ZarnoMain::TappedOpen() {
    PointController* p = points();
    if (!p) return;
    if (BackSpeed > 0) p->ReduceScore();
    if (!ekiteishi) p->ReduceScore();
}

// ---------------------------------------------------------------- emergencies

void ZarnoMain::alarmWindow() {
    // Example with T = 300: the alarm can show after 300 s, the train is braked after 302 s if the
    // driver has not stopped it, and the restart comes after 350 s once the train stands.
    const float T = hijyouteishimin;
    if (!(nowtime > T && hijyoukakuritu > 90)) {
        // Window closed: before the alarm time, no alarm drawn, or after the restart.
        hijyoushingou.hide();
        hijyoushingou2.hide();
        hijyoushingou3.hide();
        hijyou = false;
        bougo.hide();
        return;
    }
    // An alarm first appears only while the scenery is short of x = 20. One due later in the
    // departure waits for the jump back to -133. Once shown it stays on past 20.
    const bool near = sceneryX() < 20;
    if (hijyoukakuritu > 95) {
        if (near) bougo.show();
    } else if (near) {
        hijyoushingou2.show();
        hijyoushingou3.show();
        // Lit in even seconds and dark in odd ones, for example on from 300 to 301 and off from
        // 301 to 302.
        hijyoushingou.setShown(static_cast<std::int64_t>(std::floor(nowtime)) % 2 == 0);
    }
    // The steady light is tested because the blinking one is dark every other second and would
    // make the alarm seem to vanish.
    const bool showing = hijyoushingou2.shown() || bougo.shown();
    // h limits this to one forced stop in a run. The two seconds before it leave the driver time
    // to brake first.
    if (nowtime > T + 2 && !h && showing) {
        if (BackSpeed > 0) {
            source_.stop();
            if (!kinkyusoundoff) {
                source_.playOnce(kyuteisyahousou);
                kinkyusoundoff = true;
            }
        }
        // Set for a standing train too. emergencyBraking then finds speed 0, shows the stop
        // announcement and clears kinkyu in the same frame, while hijyou goes on refusing
        // departure.
        kinkyu = true;
        hijyou = true;
        h = true;
    }
    // A train still moving at T + 50 is not released; the restart waits until it stands.
    if (BackSpeed == 0 && nowtime > T + 50 && showing) {
        if (hijyoukakuritu > 95) bougomusensaikai.show();
        else ekisaikai.show();
        // Must follow the choice of announcement above, which reads the draw. With 0 the window
        // counts as closed from the next frame, and that branch puts out the remaining lights.
        hijyoukakuritu = 0;
        bougo.hide();
        hijyoushingou.hide();
        hijyou = false;
    }
}

// A brake pulled before the alarm time, or in a run whose draw is 90 or less, shows nothing here.
// The same holds after the restart, when the draw is 0.
void ZarnoMain::showStopAnnouncement() {
    if (nowtime > hijyouteishimin) {
        if (hijyoukakuritu > 95) bougomusensound.show();
        else if (hijyoukakuritu > 90) ekihijyousound.show();
    }
}

void ZarnoMain::emergencyBraking() {
    const float dt = platform::frameTime();
    StartGame = false;
    // Cancels the departure, so that the departing step does not set the train moving again once
    // kinkyu is cleared. The driver has to press the buzzer anew.
    TappedBuzz = false;
    if (BackSpeed != 0) {
        // At 5 units per second squared a train at speed 10 stands after about two seconds and 10
        // units.
        BackSpeed = BackSpeed - kEmergencyBraking * dt;
        moveScenery(BackSpeed * dt);
        kinkyusoundobj.show();
    }
    if (BackSpeed <= 0) {
        showStopAnnouncement();
        // The brake sound object is shown only if the train was moving, so a train already
        // standing gets no stopping sound. It has to be tested before it is hidden below.
        if (kinkyusoundobj.shown()) source_.playOnce(kinkyuteishiGACHA);
        BackSpeed = 0;
        kinkyu = false;
        kinkyusoundobj.hide();
    }
}

// Speed and position are already set by the running-in step; this only does the sounds and ends
// the brake application.
void ZarnoMain::finishEmergencyAtPlatform() {
    source_.playOnce(kinkyuteishiGACHA);
    showStopAnnouncement();
    kinkyu = false;
    kinkyusoundobj.hide();
}

void ZarnoMain::tapkinkyu() {
    kinkyu1.hide();
    kinkyu2.show();
    // The bonus needs a visible alarm but not a moving train, and is given once in a run however
    // often the brake is pulled.
    if ((hijyoushingou2.shown() || bougo.shown()) && !KinkyuAddPoint) {
        if (PointController* p = points()) p->AddScore2();
        KinkyuAddPoint = true;
    }
    if (BackSpeed > 0) {
        source_.stop();
        // The lock is shared with alarmWindow: when the driver and the alarm both brake within ten
        // seconds, the announcement plays once.
        if (!kinkyusoundoff) {
            source_.playOnce(kyuteisyahousou);
            kinkyusoundoff = true;
        }
        kinkyu = true;
    }
}

// Releasing changes the button only. A brake application already begun goes on until the train
// stands.
void ZarnoMain::Hanasukinkyu() {
    kinkyu1.show();
    kinkyu2.hide();
}

// ---------------------------------------------------------------- passengers

bool ZarnoMain::holds(SpawnSpot::When when) const {
    // y is drawn anew each frame but stays the same within one, so all rows and car spots made
    // together agree on the crowd. For timetables 2 and 4 it is at most 10, so every kind of spot
    // is used.
    const bool crowd = y <= 10;
    const bool rush = dia == 2 || dia == 4;
    switch (when) {
        case W::Always: return true;
        case W::Crowd: return crowd;
        case W::Rush: return rush;
        case W::RushAndCrowd: return rush && crowd;
    }
    return false;
}

ObjectRef ZarnoMain::drawBoarding() {
    // The draw gives 0..11, three values for each template, so the four are equally likely.
    std::int32_t r = platform::randomRange(0, 12);
    return r <= 2 ? human01 : r <= 5 ? human02 : r <= 8 ? human03 : human04;
}

ObjectRef ZarnoMain::drawAlighting() {
    std::int32_t r = platform::randomRange(0, 12);
    return r <= 2 ? human21 : r <= 5 ? human22 : r <= 8 ? human23 : human24;
}

void ZarnoMain::spawnBoarding(std::span<const SpawnSpot> spots, float rowValue) {
    // Each copy is made from the one spawned just before it (the first from the template).
    for (const SpawnSpot& s : spots) {
        if (!holds(s.when)) continue;
        human = platform::spawn(human, {s.x, kWaitingY, rowValue + s.z});
        // As children of the platform the passengers follow it through moveScenery and
        // placeScenery.
        human.setParent(Back2);
    }
}

void ZarnoMain::fillRows(std::span<const SpawnSpot> spots) {
    // A step of 2 gives rows at -2, -4 and -6, a step of 3 only -2 and -5. At station 2 that is 30
    // passengers on timetable 2, and 10 on timetable 1 without a crowd. x must be above 0 here or
    // the loop would not end.
    for (std::int32_t e = -2; e > -7; e -= x) {
        // One template for each row, drawn afresh, so the chain of copies in spawnBoarding does
        // not carry over from the row before.
        human = drawBoarding();
        spawnBoarding(spots, static_cast<float>(e));
    }
}

void ZarnoMain::fillCar(std::span<const CarSpot> spots) {
    for (int group = 1; group <= kCarDrawGroups; ++group) {
        human2 = drawAlighting();
        for (const CarSpot& s : spots) {
            if (s.group != group || !holds(s.when)) continue;
            // Made from the template itself and not attached to the platform, so these passengers
            // do not move with the scenery.
            platform::spawn(human2, {s.x, kCarY, kCarZ}, {0, s.yaw, 0});
        }
    }
}

void ZarnoMain::refillPlatform() {
    // A batch comes at once when time is 0, then about every six seconds while the doors stand
    // open and the score is at most 399. The timer is not reset when the doors close, so the wait
    // continues at the next stop.
    if (PointController::score <= 399 && (time > 6 || time == 0)) {
        // The whole batch shares one template, and its row value is 0 because the table already
        // holds absolute z values.
        human = drawBoarding();
        spawnBoarding(kRefill, 0);
        time = 0.1f;
    }
    time = time + platform::frameTime();
}

void ZarnoMain::makeStationPassengers(int station) {
    switch (station) {
        case 2: fillRows(kStation2); fillCar(kCar2); break;
        case 3: fillRows(kStation3); fillCar(kCar3); break;
        case 4: fillRows(kStation4); fillCar(kCar4); break;
        case 5: fillRows(kStation5); fillCar(kCar5); break;
        default: break;
    }
}


// References set in the scene are registered as fields, values of the run as working and the
// static members as shared. The registered name can differ from the member, as with audioSource
// for source_.
void ZarnoMain::describe(platform::ClassBuilder<ZarnoMain>& c) {
    c.field("hijyoushingou", &ZarnoMain::hijyoushingou)
        .field("hijyoushingou2", &ZarnoMain::hijyoushingou2)
        .field("hijyoushingou3", &ZarnoMain::hijyoushingou3)
        .field("bougo", &ZarnoMain::bougo)
        .field("ekihijyousound", &ZarnoMain::ekihijyousound)
        .field("bougomusensound", &ZarnoMain::bougomusensound)
        .field("ekisaikai", &ZarnoMain::ekisaikai)
        .field("bougomusensaikai", &ZarnoMain::bougomusensaikai)
        .working("hijyoukakuritu", &ZarnoMain::hijyoukakuritu)
        .working("hijyouteishimin", &ZarnoMain::hijyouteishimin)
        .working("nowtime", &ZarnoMain::nowtime)
        .working("h", &ZarnoMain::h)
        .field("kinkyusoundobj", &ZarnoMain::kinkyusoundobj)
        .field("kinkyuteishiGACHA", &ZarnoMain::kinkyuteishiGACHA)
        .field("kyuteisyahousou", &ZarnoMain::kyuteisyahousou)
        .working("kinkyusound", &ZarnoMain::kinkyusound)
        .working("kinkyusoundoff", &ZarnoMain::kinkyusoundoff)
        .field("kinkyu1", &ZarnoMain::kinkyu1)
        .field("kinkyu2", &ZarnoMain::kinkyu2)
        .working("KinkyuAddPoint", &ZarnoMain::KinkyuAddPoint)
        .field("human01", &ZarnoMain::human01)
        .field("human02", &ZarnoMain::human02)
        .field("human03", &ZarnoMain::human03)
        .field("human04", &ZarnoMain::human04)
        .field("human21", &ZarnoMain::human21)
        .field("human22", &ZarnoMain::human22)
        .field("human23", &ZarnoMain::human23)
        .field("human24", &ZarnoMain::human24)
        .working("human", &ZarnoMain::human)
        .working("human2", &ZarnoMain::human2)
        .working("dia", &ZarnoMain::dia)
        .working("x", &ZarnoMain::x)
        .working("y", &ZarnoMain::y)
        .working("time", &ZarnoMain::time)
        .field("Back01", &ZarnoMain::Back01)
        .mustBeTagged("Scenery")
        .field("Back02", &ZarnoMain::Back02)
        .mustBeTagged("Scenery")
        .field("Back03", &ZarnoMain::Back03)
        .mustBeTagged("Scenery")
        .field("Back04", &ZarnoMain::Back04)
        .mustBeTagged("Scenery")
        .field("Back05", &ZarnoMain::Back05)
        .mustBeTagged("Scenery")
        .working("Back11", &ZarnoMain::Back11)
        .mustBeTagged("Scenery")
        .working("Back12", &ZarnoMain::Back12)
        .mustBeTagged("Scenery")
        .working("Back13", &ZarnoMain::Back13)
        .mustBeTagged("Scenery")
        .working("Back14", &ZarnoMain::Back14)
        .mustBeTagged("Scenery")
        .working("Back15", &ZarnoMain::Back15)
        .mustBeTagged("Scenery")
        .field("Back2", &ZarnoMain::Back2)
        .field("Cam1", &ZarnoMain::Cam1)
        .field("Cam2", &ZarnoMain::Cam2)
        .field("train1", &ZarnoMain::train1)
        .field("train2", &ZarnoMain::train2)
        .field("train3", &ZarnoMain::train3)
        .field("train4", &ZarnoMain::train4)
        .field("train5", &ZarnoMain::train5)
        .field("ClearObj", &ZarnoMain::ClearObj)
        .field("dummyBuzz", &ZarnoMain::dummyBuzz)
        .field("Nextstation", &ZarnoMain::Nextstation)
        .field("Housou02", &ZarnoMain::Housou02)
        .field("Housou03", &ZarnoMain::Housou03)
        .field("Housou04", &ZarnoMain::Housou04)
        .field("TimeLabel", &ZarnoMain::TimeLabel)
        .field("train1leave", &ZarnoMain::train1leave)
        .field("train1arrive", &ZarnoMain::train1arrive)
        .field("train2leave", &ZarnoMain::train2leave)
        .field("train2arrive", &ZarnoMain::train2arrive)
        .field("train3leave", &ZarnoMain::train3leave)
        .field("train3arrive", &ZarnoMain::train3arrive)
        .field("train4leave", &ZarnoMain::train4leave)
        .field("train4arrive", &ZarnoMain::train4arrive)
        .field("train5leave", &ZarnoMain::train5leave)
        .field("train5arrive", &ZarnoMain::train5arrive)
        .working("sound1", &ZarnoMain::sound1)
        .working("sound2", &ZarnoMain::sound2)
        .working("audioSource", &ZarnoMain::source_)
        .field("Pointobj", &ZarnoMain::Pointobj)
        .working("StartGame", &ZarnoMain::StartGame)
        .working("TappedBuzz", &ZarnoMain::TappedBuzz)
        .shared("hijyou", &ZarnoMain::hijyou)
        .shared("kinkyu", &ZarnoMain::kinkyu)
        .shared("BackSpeed", &ZarnoMain::BackSpeed)
        .shared("Station1", &ZarnoMain::Station1)
        .shared("Station2", &ZarnoMain::Station2)
        .shared("Station3", &ZarnoMain::Station3)
        .shared("Station4", &ZarnoMain::Station4)
        .shared("Station5", &ZarnoMain::Station5)
        .shared("ekiteishi", &ZarnoMain::ekiteishi)
        .handler("TappedButtun", &ZarnoMain::TappedButtun)
        .handler("TappedOpen", &ZarnoMain::TappedOpen)
        .handler("tapkinkyu", &ZarnoMain::tapkinkyu)
        .handler("Hanasukinkyu", &ZarnoMain::Hanasukinkyu)
        .handler("Newstation", &ZarnoMain::Newstation);
}

}  // namespace game
