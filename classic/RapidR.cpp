// A classic two-speed door leaf opening towards +x.
#include "classic/RapidR.h"

#include "classic/TwoSpeedLeaf.h"

namespace game {

namespace {
const TwoSpeedLeaf kLeaf{1, {0.25f, 2, 0}, 3, 3.6f, platform::Vec3{3.6f, 2, 0}, 0.8f, 0.25f, nullptr, "Closed"};
}  // namespace

void RapidR::onStart() {
    source_ = platform::SourceRef(gameObject());
    OpenObj.hide();
    CloseObj.hide();
    MoveObj.hide();
    MoveObj2.hide();
    gameObject().setPosition(kLeaf.closed);
}

void RapidR::onFrame() {
    const float dt = platform::frameTime();
    const LeafParts parts = LeafParts{MoveObj, MoveObj2, source_, sound2};
    if (isOpen) kLeaf.openStep(gameObject(), isOpen, parts, dt);
    if (isClose) kLeaf.closeStep(gameObject(), isClose, parts, dt);
}

void RapidR::TappedOpen() {
    isClose = false;
    CloseObj.hide();
    isOpen = kLeaf.canOpen(gameObject());
    OpenObj.show();
}

void RapidR::TappedClose() {
    isOpen = false;
    OpenObj.hide();
    isClose = kLeaf.canClose(gameObject());
    CloseObj.show();
}

void RapidR::describe(platform::ClassBuilder<RapidR>& c) {
    using T = RapidR;
    c.field("sound1", &T::sound1)
        .field("sound2", &T::sound2)
        .field("OpenObj", &T::OpenObj)
        .field("CloseObj", &T::CloseObj)
        .field("MoveObj", &T::MoveObj)
        .field("MoveObj2", &T::MoveObj2)
        .working("isOpen", &T::isOpen)
        .working("isClose", &T::isClose)
        .handler("TappedOpen", &T::TappedOpen)
        .handler("TappedClose", &T::TappedClose);
}

}  // namespace game
