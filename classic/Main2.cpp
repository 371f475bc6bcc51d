// Classic five-station stage controller: scenery, cameras, stations, buzzer and clear display.
#include "classic/Main2.h"

#include "classic/ClassicScenery.h"
#include "classic/ClassicStage.h"
#include "classic/HomedoorR.h"
#include "classic/Signal05.h"
#include "classic/SignalController.h"
#include "doors/RightController.h"
#include "scoring/PointController.h"

namespace game {

namespace {
// Runs a five-station stage as a repeating cycle. A buzzer press with the train standing and the
// doors closed sets TappedBuzz, onFrame then calls depart each frame until it returns true, and
// Newstation moves the station flag on and shows the next passengers. While StartGame is set,
// onFrame runs the arrival. BackSpeed and the station flags are static, so other classes such as
// HomedoorR can read them without a reference, and onStart has to reset them for each new run.
constexpr ClassicScenery kScenery{{-69, 25, 8}, {-30, -2.4f, -3}, 70, {-133, 25, 8}, {-94, -2.4f, -3}, 16, 1.99f};
}  // namespace

void Main2::onStart() {
    // The passengers read the speed through ClassicStage::backSpeed(), not from Main2, so this
    // controller has to be named as the running one.
    ClassicStage::running = ClassicStage::Controller::Main2;
    // 1.-2.
    Cam1.show();
    Cam2.hide();
    StartGame = false;
    TappedBuzz = false;
    // 3.
    Station1 = true;
    // Static flags outlive the scene, so all of them are set here. Were Station5 still true from
    // an earlier run, onFrame would show two sceneries, and train5 instead of train1, because the
    // last flag set decides the train.
    Station2 = Station3 = Station4 = Station5 = false;
    // 4.-6.
    ClearObj.hide();
    dummyBuzz.hide();
    source_ = platform::SourceRef(gameObject());
    // Also static: a speed left over from an earlier run would make TappedButtun refuse the
    // departure and TappedOpen charge for opening the doors.
    BackSpeed = 0;
    // 7.
    const auto backs = sceneries();
    kScenery.putAtStation(backs, Back2);
    // 8.
    train1.show();
    train2.hide();
    train3.hide();
    train4.hide();
    train5.hide();
    // 9.
    Housou02.hide();
    Housou03.hide();
    Housou04.hide();
    // A stage without platform doors must not inherit the open doors an earlier stage
    // ended with: its buzzer would charge them at every departure.
    HomedoorR::homedoorclosed = true;
}

void Main2::onFrame() {
    const float dt = platform::frameTime();

    // 1. Cameras.
    Cam2.setShown(BackSpeed != 0);
    // Both cameras follow the same test, so exactly one is shown. The speed is the one left by the
    // previous frame, as arrival and departure run further down.
    Cam1.setShown(BackSpeed == 0);

    // 2. Announcements and the clear display, once the doors stand open; never hidden again.
    if (RightController::isOpend) {
        // The flag alone is not enough, since Newstation sets it during the departure; the
        // announcement waits until the doors are open under the new flag. Station1 has none.
        if (Station2) Housou02.show();
        if (Station3) Housou03.show();
        if (Station4) Housou04.show();
        if (Station5) ClearObj.show();
    }

    // 3. Station display.
    const auto backs = sceneries();
    const auto trainObjects = trains();
    const bool flags[5] = {Station1, Station2, Station3, Station4, Station5};
    for (int n = 0; n < 5; ++n) {
        if (flags[n]) {
            backs[n].show();
            // Trains are switched only under a set flag. With Station3 alone set, n is 2, so
            // trainObjects[2] is shown and the other four are hidden; with no flag set, the trains
            // would stay as they were.
            for (int t = 0; t < 5; ++t) trainObjects[t].setShown(t == n);
        } else {
            backs[n].hide();
        }
    }

    // 4. Arrival.
    if (StartGame) kScenery.arrive(backs, Back2, BackSpeed, StartGame, dt);

    // 5. Departure; the fifth scenery is not tested for the jump.
    const std::array<platform::ObjectRef, 4> tested{Back11, Back12, Back13, Back14};
    // The && keeps depart from running without a buzz, and Newstation runs only in a frame where
    // depart returns true.
    if (TappedBuzz && kScenery.depart(backs, tested, Back2, BackSpeed, StartGame, TappedBuzz, dt)) Newstation();
}

void Main2::showAll(std::initializer_list<platform::ObjectRef> objects) const {
    for (const auto& o : objects) o.show();
}

// Example: with Station2 set, the tests for Station4 and Station3 fail, the Station2 block sets
// Station3, and the Station1 test fails. In ascending order each block would set the flag that the
// next one tests, and a single call from Station1 would run through to Station5. With Station5 set
// no block matches, so the call only logs.
void Main2::Newstation() {
    platform::debugLog("Newstation()");
    // Tested from the last flag down, so one call moves exactly one station on.
    if (Station4) {
        source_.playOnce(sound2);
        Station4 = false;
        Station5 = true;
        // The last station has alighting passengers only; nobody boards there. It is also the one
        // place that shows dummyBuzz, hidden since onStart.
        showAll({Out51, Out52, Out53, Out54, Out55, Out56, Out57});
        showAll({Nextstation, dummyBuzz});
    }
    if (Station3) {
        source_.playOnce(sound2);
        Station3 = false;
        Station4 = true;
        showAll({Out41, Out42, Out43, Out44, Out45, Out46, Out47, Out48, Out49, Out410});
        showAll({In41, In42, In43, In44, In45, In46, In47, In48, In49, In410, In411, In412, In413, In414, In415, In416});
        Nextstation.show();
    }
    if (Station2) {
        source_.playOnce(sound2);
        Station2 = false;
        Station3 = true;
        showAll({Out31, Out32, Out33, Out34, Out35, Out36, Out37});
        showAll({In31, In32, In33, In34, In35, In36, In37, In38, In39, In310, In311, In312, In313, In314, In315, In316});
        Nextstation.show();
    }
    if (Station1) {
        source_.playOnce(sound2);
        Station1 = false;
        Station2 = true;
        showAll({Out21, Out22, Out23, Out24, Out25, Out26, Out27});
        showAll({In21, In22, In23, In24, In25, In26, In27, In28, In29, In210, In211, In212, In213, In214, In215, In216});
        Nextstation.show();
    }
}

// The checks are independent and their scores add up. Standing with closed doors against a signal
// that does not allow departure, a press calls ReduceScore and AddScore, and the train still
// leaves; with the doors not closed as well, it calls ReduceScore twice and the train stays.
// Without a PointController the departure works the same, just unscored.
void Main2::TappedButtun() {
    auto* points = Pointobj.behaviour<PointController>();
    // 1. Signal check: "Stage05" has a signal of its own.
    const bool proceed = platform::activeSceneName() == "Stage05" ? Signal05::ShingouShinko
                                                                  : SignalController::ShingouShinko;
    if (!proceed && points) points->ReduceScore();
    // 2.
    const bool closed = RightController::isClosed;
    // HomedoorR refreshes this in its own onFrame; in a stage without such a panel it keeps the
    // true set by onStart, so no charge follows.
    const bool homeClosed = HomedoorR::homedoorclosed;
    const float speed = BackSpeed;
    // 3. Departure.
    if (speed == 0 && closed) {
        TappedBuzz = true;
        source_.playOnce(sound1);
        if (points) points->AddScore();
    }
    // 4. Doors not proved closed, standing or moving.
    if (!closed && points) points->ReduceScore();
    // 5. Platform doors open.
    if (!homeClosed && points) points->ReduceScore5();
}

// Only does the scoring; it neither moves the doors nor stops the train. At a speed of exactly 0
// opening costs nothing.
void Main2::TappedOpen() {
    // Doors opened while moving.
    if (BackSpeed > 0)
        if (auto* points = Pointobj.behaviour<PointController>()) points->ReduceScore();
}

void Main2::describe(platform::ClassBuilder<Main2>& c) {
    using T = Main2;
    // Instance members are passed as member pointers, while the statics at the end go through
    // shared as plain addresses, since they belong to no single object.
    c.field("dummyBuzz", &T::dummyBuzz)
        .field("Back11", &T::Back11)
        .field("Back12", &T::Back12)
        .field("Back13", &T::Back13)
        .field("Back14", &T::Back14)
        .field("Back15", &T::Back15)
        .field("Back2", &T::Back2)
        .field("ClearObj", &T::ClearObj)
        .field("train1", &T::train1)
        .field("train2", &T::train2)
        .field("train3", &T::train3)
        .field("train4", &T::train4)
        .field("train5", &T::train5)
        .field("Cam1", &T::Cam1)
        .field("Cam2", &T::Cam2)
        .field("sound1", &T::sound1)
        .field("sound2", &T::sound2)
        .field("Pointobj", &T::Pointobj)
        .field("Out21", &T::Out21)
        .field("Out22", &T::Out22)
        .field("Out23", &T::Out23)
        .field("Out24", &T::Out24)
        .field("Out25", &T::Out25)
        .field("Out26", &T::Out26)
        .field("Out27", &T::Out27)
        .field("Out31", &T::Out31)
        .field("Out32", &T::Out32)
        .field("Out33", &T::Out33)
        .field("Out34", &T::Out34)
        .field("Out35", &T::Out35)
        .field("Out36", &T::Out36)
        .field("Out37", &T::Out37)
        .field("Out41", &T::Out41)
        .field("Out42", &T::Out42)
        .field("Out43", &T::Out43)
        .field("Out44", &T::Out44)
        .field("Out45", &T::Out45)
        .field("Out46", &T::Out46)
        .field("Out47", &T::Out47)
        .field("Out48", &T::Out48)
        .field("Out49", &T::Out49)
        .field("Out410", &T::Out410)
        .field("Out51", &T::Out51)
        .field("Out52", &T::Out52)
        .field("Out53", &T::Out53)
        .field("Out54", &T::Out54)
        .field("Out55", &T::Out55)
        .field("Out56", &T::Out56)
        .field("Out57", &T::Out57)
        .field("In21", &T::In21)
        .field("In22", &T::In22)
        .field("In23", &T::In23)
        .field("In24", &T::In24)
        .field("In25", &T::In25)
        .field("In26", &T::In26)
        .field("In27", &T::In27)
        .field("In28", &T::In28)
        .field("In29", &T::In29)
        .field("In210", &T::In210)
        .field("In211", &T::In211)
        .field("In212", &T::In212)
        .field("In213", &T::In213)
        .field("In214", &T::In214)
        .field("In215", &T::In215)
        .field("In216", &T::In216)
        .field("In31", &T::In31)
        .field("In32", &T::In32)
        .field("In33", &T::In33)
        .field("In34", &T::In34)
        .field("In35", &T::In35)
        .field("In36", &T::In36)
        .field("In37", &T::In37)
        .field("In38", &T::In38)
        .field("In39", &T::In39)
        .field("In310", &T::In310)
        .field("In311", &T::In311)
        .field("In312", &T::In312)
        .field("In313", &T::In313)
        .field("In314", &T::In314)
        .field("In315", &T::In315)
        .field("In316", &T::In316)
        .field("In41", &T::In41)
        .field("In42", &T::In42)
        .field("In43", &T::In43)
        .field("In44", &T::In44)
        .field("In45", &T::In45)
        .field("In46", &T::In46)
        .field("In47", &T::In47)
        .field("In48", &T::In48)
        .field("In49", &T::In49)
        .field("In410", &T::In410)
        .field("In411", &T::In411)
        .field("In412", &T::In412)
        .field("In413", &T::In413)
        .field("In414", &T::In414)
        .field("In415", &T::In415)
        .field("In416", &T::In416)
        .field("Nextstation", &T::Nextstation)
        .field("TimeLabel", &T::TimeLabel)
        .field("Housou02", &T::Housou02)
        .field("Housou03", &T::Housou03)
        .field("Housou04", &T::Housou04)
        .working("StartGame", &T::StartGame)
        .working("TappedBuzz", &T::TappedBuzz)
        .working("isClose", &T::isClose)
        .shared("BackSpeed", &BackSpeed)
        .shared("Station1", &Station1)
        .shared("Station2", &Station2)
        .shared("Station3", &Station3)
        .shared("Station4", &Station4)
        .shared("Station5", &Station5)
        .handler("Newstation", &T::Newstation)
        .handler("TappedButtun", &T::TappedButtun)
        .handler("TappedOpen", &T::TappedOpen);
}

}  // namespace game
