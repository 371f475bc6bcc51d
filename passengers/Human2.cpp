// Alighting passenger of the subway run: leaves the car while the doors stand open at a station.
#include "passengers/Human2.h"

#include "doors/RightController.h"
#include "platform/components.h"
#include "run/ZarnoMain.h"
#include "scoring/PointController.h"

namespace game {

void Human2::onStart() {
    // 1. The animator is the object's own part; the flags go to gameObject().animator().
    Pointobj = platform::findObject("scoreLabel");
    // 2. Nobody left in the car to alight.
    if (PointController::konzatsu <= 0) platform::destroy(gameObject());
    // 3. Counted out in every case, so a passenger made for an empty car takes the count below zero.
    if (auto* points = Pointobj.behaviour<PointController>()) points->reducehuman();
    // 4.
    Home = platform::findObject("Home");
}

void Human2::onFrame() {
    const float homeX = Home.position().x;

    // 1. Alight while the train stands with the doors open (or closing) at the platform.
    if (ZarnoMain::BackSpeed == 0.0f && !RightController::isClosed && RightController::isOpend && homeX >= -30.0f) {
        if (gameObject().position().z <= -7.0f) platform::destroy(gameObject());
        if (RightController::isClose) {
            // The doors are closing: hurry.
            setFlag(isrun, true);
            setFlag(walktorun, true);
            setFlag(runtowalk, false);
        } else {
            setFlag(iswalk, true);
        }
    }

    // 2. The platform has gone by.
    if (homeX > -28.0f) platform::destroy(gameObject());
}

void Human2::setFlag(int flag, bool value) const {
    if (platform::Animator* animator = gameObject().animator()) animator->setBool(flag, value);
}

void Human2::describe(platform::ClassBuilder<Human2>& c) {
    c.working("Pointobj", &Human2::Pointobj).working("Home", &Human2::Home);
}

}  // namespace game
