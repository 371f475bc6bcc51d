// A classic cushioned door leaf opening towards +x.
#include "classic/KokR.h"

namespace game {

namespace {
// Moves a door leaf by packing its fields into a CushionState, stepping it with kLeaf.frame and
// copying the result back. Unlike KokL it also hands marker objects and a sound to that step.
// OpenObj and CloseObj are switched by the handlers alone once onStart has hidden them.
constexpr CushionLeaf kLeaf{1};
}  // namespace

void KokR::onStart() {
    // Must be set before the first frame, because onFrame passes source_ to the leaf step along
    // with sound2.
    source_ = platform::SourceRef(gameObject());
    OpenObj.hide();
    CloseObj.hide();
    MoveObj0.hide();
    MoveObj.hide();
    MoveObj2.hide();
    CushionState s;
    kLeaf.reset(gameObject(), s);
    time = s.time;
    time2 = s.time2;
    xxx = s.xxx;
    yyy = s.yyy;
}

void KokR::onFrame() {
    CushionState s{isOpen, isClose, isTimer, isTimer2, time, time2, xxx, yyy};
    kLeaf.frame(gameObject(), s, CushionParts{MoveObj0, MoveObj, MoveObj2, source_, sound2}, platform::frameTime());
    isOpen = s.isOpen;
    isClose = s.isClose;
    isTimer = s.isTimer;
    isTimer2 = s.isTimer2;
    time = s.time;
    time2 = s.time2;
    xxx = s.xxx;
    yyy = s.yyy;
}

// Closing is cancelled before canOpen is asked, so a press leaves at most one direction set.
void KokR::TappedOpen() {
    isClose = false;
    CloseObj.hide();
    isOpen = kLeaf.canOpen(gameObject());
    // Marks the press, not the motion: it is shown even when canOpen returned false.
    OpenObj.show();
}

void KokR::TappedClose() {
    isOpen = false;
    OpenObj.hide();
    isClose = kLeaf.canClose(gameObject());
    CloseObj.show();
}

void KokR::describe(platform::ClassBuilder<KokR>& c) {
    using T = KokR;
    c.field("sound1", &T::sound1)
        .field("sound2", &T::sound2)
        .field("OpenObj", &T::OpenObj)
        .field("CloseObj", &T::CloseObj)
        .field("MoveObj0", &T::MoveObj0)
        .field("MoveObj", &T::MoveObj)
        .field("MoveObj2", &T::MoveObj2)
        .working("isOpen", &T::isOpen)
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
