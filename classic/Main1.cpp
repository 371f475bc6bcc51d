// Classic four-station stage controller with few passengers.
#include "classic/Main1.h"

#include "classic/ClassicScenery.h"
#include "classic/ClassicStage.h"
#include "doors/RightController.h"
#include "scoring/PointController.h"

namespace game {

namespace {
constexpr ClassicScenery kScenery{{-48, 14, 5}, {-30, -2.4f, -3}, -20, {-104, 14, 5}, {-65, -2.4f, -3}, 15, 2};
}  // namespace

void Main1::onStart() {
    ClassicStage::running = ClassicStage::Controller::Main1;
    StartGame = false;
    TappedBuzz = false;
    Station1 = true;
    Station2 = Station3 = Station4 = false;
    ClearObj.hide();
    dummyBuzz.hide();
    source_ = platform::SourceRef(gameObject());
    BackSpeed = 0;
    const auto backs = sceneries();
    kScenery.putAtStation(backs, Back2);
    train1.show();
    train2.hide();
    train3.hide();
    train4.hide();
}

void Main1::onFrame() {
    const float dt = platform::frameTime();

    // 1. The clear display, once the doors stand open at the last station.
    if (RightController::isOpend && Station4) ClearObj.show();

    // 2. Station display.
    const auto backs = sceneries();
    const std::array<platform::ObjectRef, 4> trains{train1, train2, train3, train4};
    const bool flags[4] = {Station1, Station2, Station3, Station4};
    for (int n = 0; n < 4; ++n) {
        if (!flags[n]) {
            backs[n].hide();
            continue;
        }
        backs[n].show();
        for (int t = 0; t < 4; ++t) trains[t].setShown(t == n);
    }

    // 3. Arrival.
    if (StartGame) kScenery.arrive(backs, Back2, BackSpeed, StartGame, dt);

    // 4. Departure.
    if (TappedBuzz && kScenery.depart(backs, backs, Back2, BackSpeed, StartGame, TappedBuzz, dt)) Newstation();
}

void Main1::advance(std::initializer_list<platform::ObjectRef> passengers) const {
    source_.playOnce(sound2);
    for (const auto& p : passengers) p.show();
    // The display is a template: each advance puts a fresh copy up.
    if (Nextstation) platform::spawn(Nextstation, Nextstation.position(), Nextstation.eulerAngles());
}

void Main1::Newstation() {
    // Tested from the last flag down, so one call moves exactly one station on.
    if (Station3) {
        Station3 = false;
        Station4 = true;
        advance({Out41, Out42});
        dummyBuzz.show();
    }
    if (Station2) {
        Station2 = false;
        Station3 = true;
        advance({In31, In32, Out31, Out32});
    }
    if (Station1) {
        Station1 = false;
        Station2 = true;
        advance({In21, In22, Out21, Out22});
    }
}

void Main1::TappedButtun() {
    auto* points = Pointobj.behaviour<PointController>();
    // No signal and no platform doors here: only the doors and a standing train count.
    if (!RightController::isClosed || BackSpeed != 0) {
        if (points) points->ReduceScore();
        return;
    }
    TappedBuzz = true;
    source_.playOnce(sound1);
    if (points) points->AddScore();
}

void Main1::TappedOpen() {
    // Doors opened while moving.
    if (BackSpeed > 0)
        if (auto* points = Pointobj.behaviour<PointController>()) points->ReduceScore();
}

void Main1::describe(platform::ClassBuilder<Main1>& c) {
    using T = Main1;
    c.field("dummyBuzz", &T::dummyBuzz)
        .field("Back11", &T::Back11)
        .field("Back12", &T::Back12)
        .field("Back13", &T::Back13)
        .field("Back14", &T::Back14)
        .field("Back2", &T::Back2)
        .field("ClearObj", &T::ClearObj)
        .field("train1", &T::train1)
        .field("train2", &T::train2)
        .field("train3", &T::train3)
        .field("train4", &T::train4)
        .field("sound1", &T::sound1)
        .field("sound2", &T::sound2)
        .field("Pointobj", &T::Pointobj)
        .field("Nextstation", &T::Nextstation)
        .field("In21", &T::In21)
        .field("In22", &T::In22)
        .field("Out21", &T::Out21)
        .field("Out22", &T::Out22)
        .field("In31", &T::In31)
        .field("In32", &T::In32)
        .field("Out31", &T::Out31)
        .field("Out32", &T::Out32)
        .field("Out41", &T::Out41)
        .field("Out42", &T::Out42)
        .working("StartGame", &T::StartGame)
        .working("TappedBuzz", &T::TappedBuzz)
        .shared("BackSpeed", &BackSpeed)
        .shared("Station1", &Station1)
        .shared("Station2", &Station2)
        .shared("Station3", &Station3)
        .shared("Station4", &Station4)
        .handler("Newstation", &T::Newstation)
        .handler("TappedButtun", &T::TappedButtun)
        .handler("TappedOpen", &T::TappedOpen);
}

}  // namespace game
