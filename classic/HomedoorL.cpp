// Left classic platform-door panel: movement only.
#include "classic/HomedoorL.h"

namespace game {

namespace {
constexpr platform::Vec3 kClosed{0.5f, 1.4f, 0.21f};
constexpr float kSpeed = 0.75f;
}  // namespace

void HomedoorL::onStart() {
    gameObject().setLocalPosition(kClosed);
}

void HomedoorL::onFrame() {
    const platform::ObjectRef panel = gameObject();
    const float dt = platform::frameTime();

    // Opening runs towards -x; the end is tested before the move.
    if (isOpen) {
        if (panel.localPosition().x <= 0.45f) {
            isOpen = false;
            platform::debugLog("Opened");
        }
        panel.translate({-kSpeed * dt, 0, 0});
    }

    if (isClose) {
        if (panel.localPosition().x > 0.5f) {
            isClose = false;
            platform::debugLog("Closed");
            panel.setLocalPosition(kClosed);
        }
        panel.translate({kSpeed * dt, 0, 0});
    }
}

void HomedoorL::TappedOpen() {
    isClose = false;
    isOpen = gameObject().localPosition().x > 0.45f;
}

void HomedoorL::TappedClose() {
    isOpen = false;
    isClose = gameObject().localPosition().x < 0.5f;
}

void HomedoorL::describe(platform::ClassBuilder<HomedoorL>& c) {
    using T = HomedoorL;
    c.working("isOpen", &T::isOpen)
        .working("isClose", &T::isClose)
        .handler("TappedOpen", &T::TappedOpen)
        .handler("TappedClose", &T::TappedClose);
}

}  // namespace game
