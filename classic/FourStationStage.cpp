// The station cycle the four-station classic controllers share.
#include "classic/FourStationStage.h"

#include "classic/Main00.h"
#include "classic/Main1.h"
#include "classic/Main3.h"
#include "doors/RightController.h"
#include "scoring/PointController.h"

namespace game {

// Runs the cycle of braking into a station, standing, and accelerating away until the scenery
// jumps and the next station begins. The buzzer raises `TappedBuzz`, which lets the departure step
// run; its jump clears that flag and raises `StartGame` for the arrival step. The `Stage` class
// holds the speed and station flags as statics that outlive the object, so the start must set them
// all again. One station flag is set at a time, and it selects the scenery and train on display.
template <class Stage>
void FourStationStage<Stage>::onStart() {
    ClassicStage::running = Stage::kController;
    StartGame = false;
    TappedBuzz = false;
    Stage::Station1 = true;
    Stage::Station2 = Stage::Station3 = Stage::Station4 = false;
    ClearObj.hide();
    dummyBuzz.hide();
    source_ = platform::SourceRef(gameObject());
    Stage::BackSpeed = 0;
    const auto backs = sceneries();
    Stage::kScenery.putAtStation(backs, Back2);
    train1.show();
    train2.hide();
    train3.hide();
    train4.hide();
}

// The order matters: arrival comes before departure, so braking begins the frame after a jump, and
// the display also follows a new station one frame later.
template <class Stage>
void FourStationStage<Stage>::onFrame() {
    const float dt = platform::frameTime();
    showClear();
    showStation();
    arrive(dt);
    depart(dt);
}

template <class Stage>
void FourStationStage<Stage>::showClear() const {
    // Once the doors stand open at the last station.
    if (RightController::isOpend && Stage::Station4) ClearObj.show();
}

template <class Stage>
void FourStationStage<Stage>::showStation() const {
    const auto backs = sceneries();
    const std::array<platform::ObjectRef, 4> trains{train1, train2, train3, train4};
    const bool flags[4] = {Stage::Station1, Stage::Station2, Stage::Station3, Stage::Station4};
    // All four sceneries keep moving together, hidden or not; this loop only chooses which is
    // seen. Trains are set only under the raised flag, so an unflagged station cannot hide the
    // current train.
    for (int n = 0; n < 4; ++n) {
        if (!flags[n]) {
            backs[n].hide();
            continue;
        }
        backs[n].show();
        for (int t = 0; t < 4; ++t) trains[t].setShown(t == n);
    }
}

template <class Stage>
void FourStationStage<Stage>::arrive(float dt) {
    if (StartGame) Stage::kScenery.arrive(sceneries(), Back2, Stage::BackSpeed, StartGame, dt);
}

// The scenery step answers true only in the frame of the jump, so the station advances once per
// departure.
template <class Stage>
void FourStationStage<Stage>::depart(float dt) {
    const auto backs = sceneries();
    if (TappedBuzz && Stage::kScenery.depart(backs, backs, Back2, Stage::BackSpeed, StartGame, TappedBuzz, dt))
        Newstation();
}

template <class Stage>
void FourStationStage<Stage>::advance(const std::vector<platform::ObjectRef>& passengers) const {
    source_.playOnce(sound2);
    for (const auto& p : passengers) p.show();
    // The display is a template: each advance puts a fresh copy up.
    if (Nextstation) platform::spawn(Nextstation, Nextstation.position(), Nextstation.eulerAngles());
}

template <class Stage>
void FourStationStage<Stage>::Newstation() {
    const auto shown = stage().passengers();
    // Tested from the last flag down, so one call moves exactly one station on.
    if (Stage::Station3) {
        Stage::Station3 = false;
        Stage::Station4 = true;
        // The passenger groups are indexed by the station being left, less one, so `passengers()`
        // must supply at least three.
        advance(shown[2]);
        dummyBuzz.show();
    }
    if (Stage::Station2) {
        Stage::Station2 = false;
        Stage::Station3 = true;
        advance(shown[1]);
    }
    if (Stage::Station1) {
        Stage::Station1 = false;
        Stage::Station2 = true;
        advance(shown[0]);
    }
}

// Comparing the speed with exactly 0 works because the start and the end of braking both assign 0
// rather than approach it. A refused buzz costs score and leaves the train standing.
template <class Stage>
bool FourStationStage<Stage>::buzz() {
    auto* points = Pointobj.behaviour<PointController>();
    // No signal and no platform doors here: only the doors and a standing train count.
    if (!RightController::isClosed || Stage::BackSpeed != 0) {
        if (points) points->ReduceScore();
        return false;
    }
    TappedBuzz = true;
    source_.playOnce(sound1);
    if (points) points->AddScore();
    return true;
}

template <class Stage>
void FourStationStage<Stage>::TappedButtun() {
    buzz();
}

template <class Stage>
void FourStationStage<Stage>::TappedOpen() {
    // Doors opened while moving.
    if (Stage::BackSpeed > 0)
        if (auto* points = Pointobj.behaviour<PointController>()) points->ReduceScore();
}

// The member bodies are visible only in this source, so a further `Stage` needs its own line here
// or it will not link.
template class FourStationStage<Main00>;
template class FourStationStage<Main1>;
template class FourStationStage<Main3>;

}  // namespace game
