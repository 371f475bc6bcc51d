// Boarding kindergarten child of the classic stages.
#include "classic/Youtienmove1.h"

#include <algorithm>
#include <array>

#include "classic/ClassicStage.h"
#include "doors/RightController.h"
#include "scoring/PointController.h"

namespace game {

namespace {
// Moves a boarding child along z, towards the train while the doors allow it and back from the
// edge otherwise. onFrame reads the door state from RightController and the train speed through
// ClassicStage, then applies retreat, boarding, zone and step-back in that order, so more than one
// move can add up in a frame. Charges and credits go to the PointController on Pointobj, and
// giveUp is the shared ending for a child that waited too long or whose station has gone by.
constexpr std::string_view kLastAlighting = "humanOut (last)";
// The scenes the children were made for; elsewhere they never see the train move.
constexpr std::array<std::string_view, 7> kChildScenes = {"Stage01", "Stage02", "Stage03", "Stage04",
                                                          "Stage05", "Stage06", "test"};
}  // namespace

void Youtienmove1::onStart() {
    inpoint = true;
    score = PointController::score;
    Aruku = platform::randomRange(1.0f, 1.5f);
}

void Youtienmove1::onFrame() {
    const platform::ObjectRef self = gameObject();
    const float dt = platform::frameTime();
    auto* points = Pointobj.behaviour<PointController>();

    // 1.
    const bool startopen = RightController::Startopen;
    const bool alightingDone = !platform::findObject(kLastAlighting);

    // 2. Away from a moving train, quickly.
    bool stopped = true;
    const std::string_view scene = platform::activeSceneName();
    if (std::find(kChildScenes.begin(), kChildScenes.end(), scene) != kChildScenes.end()) {
        // The speed is read in the listed scenes alone; elsewhere stopped stays true, so neither
        // the retreat here nor the charge in step 4 can happen.
        stopped = ClassicStage::backSpeed() == 0;
        if (!stopped && alightingDone) self.translate({0, 0, -3 * dt});
    } else {
        platform::debugLog("ellor");
    }

    // 3. Board once the doors have opened and everyone has got off.
    if (startopen && alightingDone) {
        self.translate({0, 0, Aruku * dt});
        if (self.position().z >= 1.25f) {
            platform::destroy(self);
            if (points) points->AddScore();
        }
    }

    // 4. Danger zone.
    const float z = self.position().z;
    // Both bounds are exclusive, so a child standing at exactly -2 is outside and its waiting time
    // does not grow.
    if (z > -2 && z < 0) {
        waittime += dt;
        if (!stopped) {
            if (points) points->ReduceScore();
            Backon = true;
            platform::removeBody(self);
        }
        // waittime is a total over all visits and is not reset on leaving. Past 4 s, each frame in
        // the zone therefore turns the child back again, until the total passes 10.
        if (waittime > 4) {
            platform::removeBody(self);
            Backon = true;
            if (waittime > 10) {
                Backon = false;
                giveUp();
            }
        }
    }

    // 5. Step back; once out of the zone the child stands again and may try once more.
    if (Backon) {
        // Adds to the other moves of the frame: with the train moving the child backs off at 6 a
        // second, and with a walk of 1.2 towards open doors it still loses 1.8.
        self.translate({0, 0, -3 * dt});
        if (self.position().z <= -2) Backon = false;
    }

    // 6. Left behind.
    if (Home.position().x > 16) giveUp();
}

void Youtienmove1::giveUp() {
    platform::destroy(gameObject());
    if (auto* points = Pointobj.behaviour<PointController>()) points->ReduceScore3();
    for (const auto& o : {out001, out002, out003, out004, out005, out006, out007, out008, out009, out010})
        platform::destroy(o);
}

void Youtienmove1::onCollision(const platform::Contact&) {
    if (!RightController::isClose) return;
    platform::debugLog("接触");
    if (auto* points = Pointobj.behaviour<PointController>()) points->ReduceScore2();
}

void Youtienmove1::describe(platform::ClassBuilder<Youtienmove1>& c) {
    using T = Youtienmove1;
    // The strings are what scene data and by-name lookups use, so renaming one here means changing
    // it there too.
    c.field("Pointobj", &T::Pointobj)
        .field("Home", &T::Home)
        .field("out001", &T::out001)
        .field("out002", &T::out002)
        .field("out003", &T::out003)
        .field("out004", &T::out004)
        .field("out005", &T::out005)
        .field("out006", &T::out006)
        .field("out007", &T::out007)
        .field("out008", &T::out008)
        .field("out009", &T::out009)
        .field("out010", &T::out010)
        .working("waittime", &T::waittime)
        .working("Aruku", &T::Aruku)
        .working("inpoint", &T::inpoint)
        .working("Backon", &T::Backon)
        .working("score", &T::score);
}

}  // namespace game
