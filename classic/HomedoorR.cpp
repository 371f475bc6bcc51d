// Right classic platform-door panel: status marks, movement, platform-door state.
#include "classic/HomedoorR.h"

#include "classic/Main2.h"

namespace game {

namespace {
constexpr platform::Vec3 kClosed{0.406f, 1.4f, 0.2f};
constexpr float kSpeed = 0.75f;
}  // namespace

void HomedoorR::onStart() {
    gameObject().setLocalPosition(kClosed);
    DoorOK.hide();
}

void HomedoorR::onFrame() {
    const platform::ObjectRef panel = gameObject();
    const float dt = platform::frameTime();

    // 1. Stop-position mark while the scenery (nearly) stands.
    TeishiitiOK.setShown(static_cast<double>(Main2::BackSpeed) < 1.7);

    // 2. Closed verdict and its mark.
    const bool closed = panel.localPosition().x <= 0.4065f;
    homedoorclosed = closed;
    DoorOK.setShown(closed);

    // 3. Opening: the end is tested before the move, so the panel stops a step past it.
    if (isOpen) {
        if (panel.localPosition().x >= 0.45f) {
            isOpen = false;
            platform::debugLog("Opened");
        }
        panel.translate({kSpeed * dt, 0, 0});
    }

    // 4. Closing: set down at the closed end, then still moved one step (still counts as closed).
    if (isClose) {
        if (panel.localPosition().x < 0.406f) {
            isClose = false;
            platform::debugLog("Closed");
            panel.setLocalPosition(kClosed);
        }
        panel.translate({-kSpeed * dt, 0, 0});
    }
}

void HomedoorR::TappedOpen() {
    isClose = false;
    isOpen = gameObject().localPosition().x < 0.45f;
}

void HomedoorR::TappedClose() {
    isOpen = false;
    isClose = gameObject().localPosition().x > 0.406f;
}

void HomedoorR::describe(platform::ClassBuilder<HomedoorR>& c) {
    using T = HomedoorR;
    c.field("DoorOK", &T::DoorOK)
        .field("TeishiitiOK", &T::TeishiitiOK)
        .working("isOpen", &T::isOpen)
        .working("isClose", &T::isClose)
        .shared("homedoorclosed", &T::homedoorclosed)
        .handler("TappedOpen", &T::TappedOpen)
        .handler("TappedClose", &T::TappedClose);
}

}  // namespace game
