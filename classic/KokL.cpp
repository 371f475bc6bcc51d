// A classic cushioned door leaf opening towards -x.
#include "classic/KokL.h"

namespace game {

namespace {
// Drives one door leaf by lending its motion fields to a constant CushionLeaf. Each frame packs
// the eight fields into a CushionState, lets kLeaf.frame work on it and unpacks the result, so the
// component itself carries the motion from frame to frame. The handlers just choose a direction;
// onFrame does the moving.
constexpr CushionLeaf kLeaf{-1};
}  // namespace

void KokL::onStart() {
    CushionState s;
    kLeaf.reset(gameObject(), s);
    time = s.time;
    time2 = s.time2;
    xxx = s.xxx;
    yyy = s.yyy;
}

void KokL::onFrame() {
    // The values are matched by position, so swapping two of the same type, such as time and
    // time2, would still compile.
    CushionState s{isOpen, isClose, isTimer, isTimer2, time, time2, xxx, yyy};
    kLeaf.frame(gameObject(), s, CushionParts{}, platform::frameTime());
    isOpen = s.isOpen;
    isClose = s.isClose;
    isTimer = s.isTimer;
    isTimer2 = s.isTimer2;
    time = s.time;
    time2 = s.time2;
    xxx = s.xxx;
    yyy = s.yyy;
}

void KokL::TappedOpen() {
    isClose = false;
    isOpen = kLeaf.canOpen(gameObject());
}

void KokL::TappedClose() {
    isOpen = false;
    isClose = kLeaf.canClose(gameObject());
}

void KokL::describe(platform::ClassBuilder<KokL>& c) {
    using T = KokL;
    c.working("isOpen", &T::isOpen)
        .working("isClose", &T::isClose)
        .working("isTimer", &T::isTimer)
        .working("isTimer2", &T::isTimer2)
        .working("time", &T::time)
        .working("time2", &T::time2)
        .working("xxx", &T::xxx)
        .working("yyy", &T::yyy)
        .handler("TappedOpen", &T::TappedOpen)
        .handler("TappedClose", &T::TappedClose);
}

}  // namespace game
