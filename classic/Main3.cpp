// Classic four-station stage controller with crowded platforms.
#include "classic/Main3.h"

#include "classic/ClassicScenery.h"
#include "classic/ClassicStage.h"
#include "doors/RightController.h"
#include "scoring/PointController.h"

namespace game {

namespace {
constexpr ClassicScenery kScenery{{-48, 14, 5}, {-30, -2.4f, -3}, -20, {-104, 14, 5}, {-65, -2.4f, -3}, 15, 2};
}  // namespace

void Main3::onStart() {
    ClassicStage::running = ClassicStage::Controller::Main3;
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

void Main3::onFrame() {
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

void Main3::advance(std::initializer_list<platform::ObjectRef> passengers) const {
    source_.playOnce(sound2);
    for (const auto& p : passengers) p.show();
    // The display is a template: each advance puts a fresh copy up.
    if (Nextstation) platform::spawn(Nextstation, Nextstation.position(), Nextstation.eulerAngles());
}

void Main3::Newstation() {
    // Tested from the last flag down, so one call moves exactly one station on.
    if (Station3) {
        Station3 = false;
        Station4 = true;
        advance({Out41, Out42, Out43, Out44});
        dummyBuzz.show();
    }
    if (Station2) {
        Station2 = false;
        Station3 = true;
        advance({In31, In32, In33, In34, In35, In36, In37, In38, In39, In310, In311, In312, In313, In314, In315, Out31, Out32, Out33, Out34});
    }
    if (Station1) {
        Station1 = false;
        Station2 = true;
        advance({In21, In22, In23, In24, In25, In26, In27, In28, In29, In210, In211, In212, In213, In214, In215, Out21, Out22, Out23, Out24});
    }
}

void Main3::TappedButtun() {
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

void Main3::TappedOpen() {
    // Doors opened while moving.
    if (BackSpeed > 0)
        if (auto* points = Pointobj.behaviour<PointController>()) points->ReduceScore();
}

void Main3::describe(platform::ClassBuilder<Main3>& c) {
    using T = Main3;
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
        .field("Out21", &T::Out21)
        .field("Out22", &T::Out22)
        .field("Out23", &T::Out23)
        .field("Out24", &T::Out24)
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
        .field("Out31", &T::Out31)
        .field("Out32", &T::Out32)
        .field("Out33", &T::Out33)
        .field("Out34", &T::Out34)
        .field("Out41", &T::Out41)
        .field("Out42", &T::Out42)
        .field("Out43", &T::Out43)
        .field("Out44", &T::Out44)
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
