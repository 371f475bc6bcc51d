// A classic two-speed door leaf opening towards +x.
#include "classic/Right.h"

#include "classic/TwoSpeedLeaf.h"

namespace game {

namespace {
// Runs a door leaf that also swaps an open and a close button. The handlers only set flags and
// displays; onFrame does the moving by passing the flags to kLeaf, which clears them at the ends.
// Opening covers 1.1 to 2.8 in 1.7 s and 2.8 to 3.3 in another 1 s.
const TwoSpeedLeaf kLeaf{1, {1.1f, 1.9f, 0}, 2.8f, 3.3f, std::nullopt, 1.5f, 1.1f, "Opened", "Closed"};
}  // namespace

void Right::onStart() {
    source_ = platform::SourceRef(gameObject());
    OpenObj.hide();
    CloseObj.hide();
    MoveObj.hide();
    MoveObj2.hide();
    // Matches the closed position set below: opening is the only useful press at the start.
    Openbuttun.show();
    Closebuttun.hide();
    gameObject().setPosition(kLeaf.closed);
}

void Right::onFrame() {
    const float dt = platform::frameTime();
    const LeafParts parts = LeafParts{MoveObj, MoveObj2, source_, sound2};
    // The flag goes in by reference, so the step itself ends the run.
    if (isOpen) kLeaf.openStep(gameObject(), isOpen, parts, dt);
    if (isClose) kLeaf.closeStep(gameObject(), isClose, parts, dt);
}

void Right::TappedOpen() {
    isClose = false;
    CloseObj.hide();
    isOpen = kLeaf.canOpen(gameObject());
    OpenObj.show();
    Openbuttun.hide();
    Closebuttun.show();
}

void Right::TappedClose() {
    isOpen = false;
    OpenObj.hide();
    // A leaf resting on 1.1 is not beyond its closed end, so this press starts no movement.
    isClose = kLeaf.canClose(gameObject());
    CloseObj.show();
    Openbuttun.show();
    Closebuttun.hide();
}

void Right::describe(platform::ClassBuilder<Right>& c) {
    using T = Right;
    c.field("sound1", &T::sound1)
        .field("sound2", &T::sound2)
        .field("OpenObj", &T::OpenObj)
        .field("CloseObj", &T::CloseObj)
        .field("MoveObj", &T::MoveObj)
        .field("MoveObj2", &T::MoveObj2)
        .field("Openbuttun", &T::Openbuttun)
        .field("Closebuttun", &T::Closebuttun)
        .working("isOpen", &T::isOpen)
        .working("isClose", &T::isClose)
        .handler("TappedOpen", &T::TappedOpen)
        .handler("TappedClose", &T::TappedClose);
}

}  // namespace game
