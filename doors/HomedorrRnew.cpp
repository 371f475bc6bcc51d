// Right platform-door leaf of the subway run: indicators, movement, platform-door state.
#include "doors/HomedorrRnew.h"

#include "doors/PanelSlide.h"
#include "passengers/Human1.h"
#include "run/ZarnoMain.h"

namespace game {

namespace {
constexpr platform::Vec3 kClosed{32.8f, 2.8f, 2.22f};
constexpr PanelSlide kSlide{35.9f, 32.8f, kClosed, 0.75f, true};
}  // namespace

void HomedorrRnew::onStart() {
    gameObject().setLocalPosition(kClosed);
    DoorOK.hide();
    homedoorKeikoku.hide();
}

void HomedorrRnew::onFrame() {
    const platform::ObjectRef leaf = gameObject();
    const float dt = platform::frameTime();

    // 1. Stop-position mark while the train is (nearly) standing.
    TeishiitiOK.setShown(static_cast<double>(ZarnoMain::BackSpeed) < 1.7);

    // 2./3. Closed zone: a passenger in the doorway keeps the last verdict and raises the warning.
    const float x = leaf.localPosition().x;
    if (x <= 32.81f) {
        if (Human1::homedoorhasami) {
            DoorOK.hide();
            homedoorKeikoku.show();
        } else {
            homedoorclosed = true;
            homedoorKeikoku.hide();
            DoorOK.show();
        }
    }
    if (x > 32.81f) {
        homedoorclosed = false;
        DoorOK.hide();
        homedoorKeikoku.hide();
    }

    // 4. Opening: the end is tested before the move, so the leaf stops a step past it.
    if (isOpen) kSlide.open(leaf, isOpen, dt);

    // 5. Closing: set down at the closed end, then still moved one step.
    if (isClose) kSlide.close(leaf, isClose, dt);
}

void HomedorrRnew::TappedOpen() {
    isClose = false;
    isOpen = kSlide.canOpen(gameObject());
}

void HomedorrRnew::TappedClose() {
    isOpen = false;
    isClose = kSlide.canClose(gameObject());
}

void HomedorrRnew::describe(platform::ClassBuilder<HomedorrRnew>& c) {
    using T = HomedorrRnew;
    c.field("DoorOK", &T::DoorOK)
        .field("TeishiitiOK", &T::TeishiitiOK)
        .field("homedoorKeikoku", &T::homedoorKeikoku)
        .working("isOpen", &T::isOpen)
        .working("isClose", &T::isClose)
        .shared("homedoorclosed", &T::homedoorclosed)
        .handler("TappedOpen", &T::TappedOpen)
        .handler("TappedClose", &T::TappedClose);
}

}  // namespace game
