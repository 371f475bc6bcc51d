// Adult boarding passenger of the classic stages.
#include "classic/Humanmove1.h"

#include "classic/ClassicStage.h"
#include "doors/RightController.h"
#include "scoring/PointController.h"

namespace game {

namespace {
constexpr std::string_view kLastAlighting = "humanOut (last)";
}  // namespace

void Humanmove1::onStart() {
    inpoint = true;
    score = PointController::score;
    Aruku = platform::randomRange(1.3f, 1.4f);
}

void Humanmove1::onFrame() {
    const platform::ObjectRef self = gameObject();
    const float dt = platform::frameTime();
    auto* points = Pointobj.behaviour<PointController>();

    // 1. The speed of whichever controller runs this stage.
    const bool startopen = RightController::Startopen;
    const bool stopped = ClassicStage::backSpeed() == 0;
    const bool alightingDone = !platform::findObject(kLastAlighting);

    // 2. Away from a moving train.
    if (!stopped && alightingDone) self.translate({0, 0, -dt});

    // 3. Board once the doors have opened and everyone has got off.
    if (startopen && alightingDone) {
        self.translate({0, 0, Aruku * (PointController::sokushin ? 1.5f : 1.0f) * dt});
        self.translate({0, 0, Aruku * dt});
        if (self.position().z >= 1.25f) {
            platform::destroy(self);
            if (points) {
                points->AddScore();
                points->addhuman();
            }
        }
    }

    // 4. Danger zone: charged every frame the train moves.
    const float z = self.position().z;
    if (z > -1 && z < 0) {
        waittime += dt;
        if (!stopped && points) points->ReduceScore();
    }

    // 5. The station has gone far away.
    if (Home.position().x > 100) platform::destroy(self);
}

void Humanmove1::onCollision(const platform::Contact&) {
    if (RightController::isClose) platform::debugLog("接触");
}

void Humanmove1::describe(platform::ClassBuilder<Humanmove1>& c) {
    using T = Humanmove1;
    c.field("Pointobj", &T::Pointobj)
        .field("Home", &T::Home)
        .working("waittime", &T::waittime)
        .working("Aruku", &T::Aruku)
        .working("inpoint", &T::inpoint)
        .working("Backon", &T::Backon)
        .working("score", &T::score);
}

}  // namespace game
