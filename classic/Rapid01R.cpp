// A classic two-speed door leaf opening towards +x.
#include "classic/Rapid01R.h"

#include "classic/TwoSpeedLeaf.h"

namespace game {

namespace {
const TwoSpeedLeaf kLeaf{1, {0.18f, 1.8f, 0}, 3.9f, 4.5f, platform::Vec3{4.5f, 1.8f, 0}, 0.8f, 0.18f, nullptr, "Closed"};
}  // namespace

void Rapid01R::onStart() {
    source_ = platform::SourceRef(gameObject());
    OpenObj.hide();
    CloseObj.hide();
    MoveObj.hide();
    MoveObj2.hide();
    gameObject().setPosition(kLeaf.closed);
}

void Rapid01R::onFrame() {
    const float dt = platform::frameTime();
    const LeafParts parts = LeafParts{MoveObj, MoveObj2, source_, sound2};
    if (isOpen) kLeaf.openStep(gameObject(), isOpen, parts, dt);
    if (isClose) kLeaf.closeStep(gameObject(), isClose, parts, dt);
}

void Rapid01R::TappedOpen() {
    isClose = false;
    CloseObj.hide();
    isOpen = kLeaf.canOpen(gameObject());
    OpenObj.show();
}

void Rapid01R::TappedClose() {
    isOpen = false;
    OpenObj.hide();
    isClose = kLeaf.canClose(gameObject());
    CloseObj.show();
}

void Rapid01R::describe(platform::ClassBuilder<Rapid01R>& c) {
    using T = Rapid01R;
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
