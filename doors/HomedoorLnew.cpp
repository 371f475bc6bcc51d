// Left platform-door leaf of the subway run: movement only.
#include "doors/HomedoorLnew.h"

namespace game {

namespace {
constexpr platform::Vec3 kClosed{39.9f, 2.8f, 2.22f};
constexpr float kSpeed = 0.75f;
}  // namespace

void HomedoorLnew::onStart() {
    gameObject().setLocalPosition(kClosed);
}

void HomedoorLnew::onFrame() {
    const platform::ObjectRef leaf = gameObject();
    const float dt = platform::frameTime();

    // Opening runs towards -x; the end is tested before the move.
    if (isOpen) {
        if (leaf.localPosition().x <= 36.1f) {
            isOpen = false;
            platform::debugLog("Opened");
        }
        leaf.translate({-kSpeed * dt, 0, 0});
    }

    if (isClose) {
        if (leaf.localPosition().x > 39.9f) {
            isClose = false;
            platform::debugLog("Closed");
            leaf.setLocalPosition(kClosed);
        }
        leaf.translate({kSpeed * dt, 0, 0});
    }
}

void HomedoorLnew::TappedOpen() {
    isClose = false;
    isOpen = gameObject().localPosition().x > 36.1f;
}

void HomedoorLnew::TappedClose() {
    isOpen = false;
    isClose = gameObject().localPosition().x < 39.9f;
}

void HomedoorLnew::describe(platform::ClassBuilder<HomedoorLnew>& c) {
    using T = HomedoorLnew;
    c.working("isOpen", &T::isOpen)
        .working("isClose", &T::isClose)
        .handler("TappedOpen", &T::TappedOpen)
        .handler("TappedClose", &T::TappedClose);
}

}  // namespace game
