// Adult alighting passenger of the classic stages.
#include "classic/Humanmove2.h"

#include "classic/ClassicStage.h"
#include "doors/RightController.h"
#include "platform/components.h"
#include "scoring/PointController.h"

namespace game {

void Humanmove2::onStart() {
    outpoint = true;
    if (platform::Button* button = target.button())
        button->addClickListener([] { platform::debugLog("butternclickload"); });
    if (auto* points = Pointobj.behaviour<PointController>()) points->reducehuman();
}

void Humanmove2::onFrame() {
    const platform::ObjectRef self = gameObject();
    const float dt = platform::frameTime();
    const float homeX = Home.position().x;

    // 1. Out while the train stands with the doors open.
    if (ClassicStage::backSpeed() == 0 && !RightController::isClosed && RightController::isOpend && homeX >= -30) {
        speed = -1;
        self.translate({0, 0, speed * dt});
        if (self.position().z < -1 && outpoint) {
            if (auto* points = Pointobj.behaviour<PointController>()) points->AddScore();
            outpoint = false;
        }
        if (self.position().z <= -7) platform::destroy(self);
    }

    // 2. The station has gone by.
    if (homeX > -28) platform::destroy(self);
}

void Humanmove2::TappedOpen() {}

void Humanmove2::TappedClose() { callLater("NotClose", 1); }

void Humanmove2::NotClose() {
    // Still in the doorway after starting to walk out: the doors closed on it.
    if (gameObject().position().z < -1 || speed == 0) return;
    if (auto* points = Pointobj.behaviour<PointController>()) points->ReduceScore();
    target.sendClick();
}

void Humanmove2::describe(platform::ClassBuilder<Humanmove2>& c) {
    using T = Humanmove2;
    c.field("Pointobj", &T::Pointobj)
        .field("Home", &T::Home)
        .field("target", &T::target)
        .working("speed", &T::speed)
        .working("outpoint", &T::outpoint)
        .handler("TappedOpen", &T::TappedOpen)
        .handler("TappedClose", &T::TappedClose)
        .handler("NotClose", &T::NotClose);
}

}  // namespace game
