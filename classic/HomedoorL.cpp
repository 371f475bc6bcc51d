// Left classic platform-door panel: movement only.
#include "classic/HomedoorL.h"

#include "doors/PanelSlide.h"

namespace game {

namespace {
constexpr platform::Vec3 kClosed{0.5f, 1.4f, 0.21f};
constexpr PanelSlide kSlide{0.45f, 0.5f, kClosed, 0.75f, false};
}  // namespace

void HomedoorL::onStart() {
    gameObject().setLocalPosition(kClosed);
}

void HomedoorL::onFrame() {
    const platform::ObjectRef panel = gameObject();
    const float dt = platform::frameTime();

    // Opening runs towards -x; the end is tested before the move.
    if (isOpen) kSlide.open(panel, isOpen, dt);

    if (isClose) kSlide.close(panel, isClose, dt);
}

void HomedoorL::TappedOpen() {
    isClose = false;
    isOpen = kSlide.canOpen(gameObject());
}

void HomedoorL::TappedClose() {
    isOpen = false;
    isClose = kSlide.canClose(gameObject());
}

void HomedoorL::describe(platform::ClassBuilder<HomedoorL>& c) {
    using T = HomedoorL;
    c.working("isOpen", &T::isOpen)
        .working("isClose", &T::isClose)
        .handler("TappedOpen", &T::TappedOpen)
        .handler("TappedClose", &T::TappedClose);
}

}  // namespace game
