// A classic two-speed door leaf opening towards -x.
#include "classic/Left2.h"

#include "classic/TwoSpeedLeaf.h"

namespace game {

namespace {
const TwoSpeedLeaf kLeaf{-1, {-14.5f, 2, 0.2f}, -16.2f, -16.7f, platform::Vec3{-16.7f, 2, 0.2f}, -14.9f, -14.5f, nullptr, nullptr};
}  // namespace

void Left2::onStart() {
    gameObject().setPosition(kLeaf.closed);
}

void Left2::onFrame() {
    const float dt = platform::frameTime();
    const LeafParts parts = LeafParts{};
    if (isOpen) kLeaf.openStep(gameObject(), isOpen, parts, dt);
    if (isClose) kLeaf.closeStep(gameObject(), isClose, parts, dt);
}

void Left2::TappedOpen() {
    // Whatever the position: a press at the open end runs one step and stops.
    isOpen = true;
    isClose = false;
}

void Left2::TappedClose() {
    isOpen = false;
    isClose = true;
}

void Left2::describe(platform::ClassBuilder<Left2>& c) {
    using T = Left2;
    c.working("isOpen", &T::isOpen)
        .working("isClose", &T::isClose)
        .handler("TappedOpen", &T::TappedOpen)
        .handler("TappedClose", &T::TappedClose);
}

}  // namespace game
