// The moving scenery of a classic stage: where it stands, when it jumps, how it brakes.
#include "classic/ClassicScenery.h"

namespace game {

namespace {
void moveAll(std::span<const platform::ObjectRef> backs, platform::ObjectRef back2, float step) {
    for (const auto& b : backs) b.translate({step, 0, 0});
    back2.translate({step, 0, 0});
}

void putAll(std::span<const platform::ObjectRef> backs, platform::ObjectRef back2, platform::Vec3 at,
            platform::Vec3 back2At) {
    for (const auto& b : backs) b.setPosition(at);
    back2.setPosition(back2At);
}
}  // namespace

void ClassicScenery::putAtStation(std::span<const platform::ObjectRef> backs, platform::ObjectRef back2) const {
    putAll(backs, back2, station, stationBack2);
}

void ClassicScenery::arrive(std::span<const platform::ObjectRef> backs, platform::ObjectRef back2, float& speed,
                            bool& startGame, float dt) const {
    speed = speed - braking * dt;
    moveAll(backs, back2, speed * dt);
    // At rest: the overshoot of the last step is taken back by setting the scenery down.
    if (speed < 0) {
        speed = 0;
        putAtStation(backs, back2);
        startGame = false;
    }
}

bool ClassicScenery::depart(std::span<const platform::ObjectRef> backs, std::span<const platform::ObjectRef> tested,
                            platform::ObjectRef back2, float& speed, bool& startGame, bool& tappedBuzz,
                            float dt) const {
    speed = speed + dt;
    moveAll(backs, back2, speed * dt);
    bool passed = false;
    for (const auto& b : tested) passed = passed || b.position().x > jumpAfter;
    if (!passed) return false;
    // The station has gone by: the next one comes in from behind the train.
    putAll(backs, back2, jump, jumpBack2);
    speed = speedAfterJump;
    startGame = true;
    tappedBuzz = false;
    return true;
}

}  // namespace game
