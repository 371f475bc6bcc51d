// Alighting kindergarten child of the classic stages.
#include "classic/Youtienmobe2.h"

#include "classic/ClassicStage.h"
#include "doors/RightController.h"
#include "platform/components.h"
#include "scoring/PointController.h"

namespace game {

void Youtienmobe2::onStart() {
    outpoint = true;
    if (platform::Button* button = target.button())
        button->addClickListener([] { platform::debugLog("butternclickload"); });
}

void Youtienmobe2::onFrame() {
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

    // 2. The station has gone by: a child still aboard has missed it.
    if (homeX > -28) {
        if (self.position().z > -1)
            if (auto* points = Pointobj.behaviour<PointController>()) points->ReduceScore3();
        platform::destroy(self);
    }
}

void Youtienmobe2::TappedOpen() {}

void Youtienmobe2::TappedClose() { callLater("NotClose", 1); }

void Youtienmobe2::NotClose() {
    // Still in the doorway after starting to walk out: the doors closed on it.
    if (gameObject().position().z < -1 || speed == 0) return;
    if (auto* points = Pointobj.behaviour<PointController>()) points->ReduceScore();
    target.sendClick();
}

void Youtienmobe2::describe(platform::ClassBuilder<Youtienmobe2>& c) {
    using T = Youtienmobe2;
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
