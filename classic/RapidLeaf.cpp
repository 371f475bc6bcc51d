// The two-speed door leaf with indicator objects that the rapid-train stages carry.
#include "classic/RapidLeaf.h"

namespace game {

// Runs a door leaf from two press handlers: a press raises isOpen or isClose, onFrame steps the
// leaf while the flag stands, and the step lowers it on arrival. Each press first drops the
// opposite flag, so a leaf can reverse in mid-travel.
void RapidLeaf::onStart() {
    source_ = platform::SourceRef(gameObject());
    OpenObj.hide();
    CloseObj.hide();
    MoveObj.hide();
    MoveObj2.hide();
    gameObject().setPosition(leaf_->closed);
}

void RapidLeaf::onFrame() {
    const float dt = platform::frameTime();
    const LeafParts parts = LeafParts{MoveObj, MoveObj2, source_, sound2};
    if (isOpen) leaf_->openStep(gameObject(), isOpen, parts, dt);
    if (isClose) leaf_->closeStep(gameObject(), isClose, parts, dt);
}

void RapidLeaf::TappedOpen() {
    isClose = false;
    CloseObj.hide();
    // False at the open end, so a repeated press shows OpenObj again without moving the leaf.
    isOpen = leaf_->canOpen(gameObject());
    OpenObj.show();
}

void RapidLeaf::TappedClose() {
    isOpen = false;
    OpenObj.hide();
    isClose = leaf_->canClose(gameObject());
    CloseObj.show();
}

}  // namespace game
