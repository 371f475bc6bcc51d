// A classic two-speed door leaf opening towards +x.
#include "classic/Right2.h"

#include "classic/TwoSpeedLeaf.h"

namespace game {

namespace {
// Moves a door leaf with no indicators or sound, using the same flag-and-step scheme as the other
// leaves. With sign +1 it opens from -12.2 up to -10, slowing beyond -10.5.
const TwoSpeedLeaf kLeaf{1, {-12.2f, 2, 0.2f}, -10.5f, -10, std::nullopt, -11.8f, -12.2f, "Opened", "Closed"};
}  // namespace

void Right2::onStart() {
    gameObject().setPosition(kLeaf.closed);
}

void Right2::onFrame() {
    const float dt = platform::frameTime();
    // Default-made parts are empty, so the show, hide and play calls inside the steps have no
    // effect.
    const LeafParts parts = LeafParts{};
    if (isOpen) kLeaf.openStep(gameObject(), isOpen, parts, dt);
    if (isClose) kLeaf.closeStep(gameObject(), isClose, parts, dt);
}

void Right2::TappedOpen() {
    isClose = false;
    isOpen = kLeaf.canOpen(gameObject());
}

void Right2::TappedClose() {
    isOpen = false;
    // Tests the position now: at -11 the leaf is beyond -12.2 and starts back even if it never
    // fully opened.
    isClose = kLeaf.canClose(gameObject());
}

void Right2::describe(platform::ClassBuilder<Right2>& c) {
    using T = Right2;
    c.working("isOpen", &T::isOpen)
        .working("isClose", &T::isClose)
        .handler("TappedOpen", &T::TappedOpen)
        .handler("TappedClose", &T::TappedClose);
}

}  // namespace game
