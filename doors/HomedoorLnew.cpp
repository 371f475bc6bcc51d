// Left platform-door leaf of the subway run: movement only.
#include "doors/HomedoorLnew.h"

#include "doors/PanelSlide.h"

namespace game {

namespace {
constexpr platform::Vec3 kClosed{39.9f, 2.8f, 2.22f};
constexpr PanelSlide kSlide{36.1f, 39.9f, kClosed, 0.75f, false};
}  // namespace

void HomedoorLnew::onStart() {
    gameObject().setLocalPosition(kClosed);
}

void HomedoorLnew::onFrame() {
    const platform::ObjectRef leaf = gameObject();
    const float dt = platform::frameTime();

    // Opening runs towards -x; the end is tested before the move.
    if (isOpen) kSlide.open(leaf, isOpen, dt);

    if (isClose) kSlide.close(leaf, isClose, dt);
}

void HomedoorLnew::TappedOpen() {
    isClose = false;
    isOpen = kSlide.canOpen(gameObject());
}

void HomedoorLnew::TappedClose() {
    isOpen = false;
    isClose = kSlide.canClose(gameObject());
}

void HomedoorLnew::describe(platform::ClassBuilder<HomedoorLnew>& c) {
    using T = HomedoorLnew;
    c.working("isOpen", &T::isOpen)
        .working("isClose", &T::isClose)
        .handler("TappedOpen", &T::TappedOpen)
        .handler("TappedClose", &T::TappedClose);
}

}  // namespace game
