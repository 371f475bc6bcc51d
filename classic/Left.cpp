// A classic two-speed door leaf opening towards -x.
#include "classic/Left.h"

#include "classic/TwoSpeedLeaf.h"

namespace game {

namespace {
const TwoSpeedLeaf kLeaf{-1, {-1.1f, 1.9f, 0}, -2.8f, -3.3f, std::nullopt, -1.5f, -1.1f, nullptr, nullptr};
}  // namespace

void Left::onStart() {
    gameObject().setPosition(kLeaf.closed);
}

void Left::onFrame() {
    const float dt = platform::frameTime();
    const LeafParts parts = LeafParts{};
    if (isOpen) kLeaf.openStep(gameObject(), isOpen, parts, dt);
    if (isClose) kLeaf.closeStep(gameObject(), isClose, parts, dt);
}

void Left::TappedOpen() {
    // Whatever the position: a press at the open end runs one step and stops.
    isOpen = true;
    isClose = false;
}

void Left::TappedClose() {
    isOpen = false;
    isClose = true;
}

void Left::describe(platform::ClassBuilder<Left>& c) {
    using T = Left;
    c.working("isOpen", &T::isOpen)
        .working("isClose", &T::isClose)
        .handler("TappedOpen", &T::TappedOpen)
        .handler("TappedClose", &T::TappedClose);
}

}  // namespace game
