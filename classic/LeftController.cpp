// A classic two-speed door leaf opening towards -x.
#include "classic/LeftController.h"

#include "classic/TwoSpeedLeaf.h"

namespace game {

namespace {
const TwoSpeedLeaf kLeaf{-1, {-1.1f, 2, 0.2f}, -2.8f, -3.2f, platform::Vec3{-3.2f, 2, 0.2f}, -1.5f, -1.1f, nullptr, nullptr};
}  // namespace

void LeftController::onStart() {
    gameObject().setPosition(kLeaf.closed);
}

void LeftController::onFrame() {
    const float dt = platform::frameTime();
    const LeafParts parts = LeafParts{};
    if (isOpen) kLeaf.openStep(gameObject(), isOpen, parts, dt);
    if (isClose) kLeaf.closeStep(gameObject(), isClose, parts, dt);
}

void LeftController::TappedOpen() {
    // Whatever the position: a press at the open end runs one step and stops.
    isOpen = true;
    isClose = false;
}

void LeftController::TappedClose() {
    isOpen = false;
    isClose = true;
}

void LeftController::describe(platform::ClassBuilder<LeftController>& c) {
    using T = LeftController;
    c.working("isOpen", &T::isOpen)
        .working("isClose", &T::isClose)
        .handler("TappedOpen", &T::TappedOpen)
        .handler("TappedClose", &T::TappedClose);
}

}  // namespace game
