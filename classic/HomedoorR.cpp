// Right classic platform-door panel: status marks, movement, platform-door state.
#include "classic/HomedoorR.h"

#include "classic/Main2.h"

#include "doors/PanelSlide.h"

namespace game {

namespace {
constexpr platform::Vec3 kClosed{0.406f, 1.4f, 0.2f};
constexpr PanelSlide kSlide{0.45f, 0.406f, kClosed, 0.75f, true};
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
    if (isOpen) kSlide.open(panel, isOpen, dt);

    // 4. Closing: set down at the closed end, then still moved one step (still counts as closed).
    if (isClose) kSlide.close(panel, isClose, dt);
}

void HomedoorR::TappedOpen() {
    isClose = false;
    isOpen = kSlide.canOpen(gameObject());
}

void HomedoorR::TappedClose() {
    isOpen = false;
    isClose = kSlide.canClose(gameObject());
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
