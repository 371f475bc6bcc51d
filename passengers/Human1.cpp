// Boarding passenger of the subway run: walks or runs in while the doors stand open, scores on boarding.
#include "passengers/Human1.h"

#include "doors/RightController.h"
#include "platform/components.h"
#include "run/ZarnoMain.h"
#include "scoring/PointController.h"

namespace game {

// Defined ahead of its callers so that the test, which holds in almost every frame, is
// made in place; the change itself is a call.
inline void Human1::setFlags(Flags flags) {
    platform::Animator* animator = gameObject().animator();
    // Still as this passenger set them last frame: setting them again would change nothing.
    if (animator && !(flags == flagsSet_ && animator->flagsStamp() == flagsStamp_)) changeFlags(*animator, flags);
}

void Human1::changeFlags(platform::Animator& animator, Flags flags) {
    switch (flags) {
        case Flags::Held:
            animator.setBool(isrun, false);
            animator.setBool(iswalk, false);
            break;
        case Flags::Running:
            animator.setBool(isrun, true);
            animator.setBool(walktorun, true);
            animator.setBool(runtowalk, false);
            break;
        case Flags::Walking:
            animator.setBool(walktorun, false);
            animator.setBool(iswalk, true);
            animator.setBool(runtowalk, true);
            break;
        case Flags::None: break;
    }
    flagsSet_ = flags;
    flagsStamp_ = animator.flagsStamp();
}

void Human1::onStart() {
    // The animator is the object's own part and lives as long as the object, so the
    // flags are set on gameObject().animator() directly rather than through a copy of it.
    Pointobj = platform::findObject("scoreLabel");
    Home = platform::findObject("Home");
    stop = false;
    // Every new boarding passenger starts the doorway report afresh.
    homedoorhasami = false;
}

void Human1::onFrame() {
    // 1. Trace of the doorway report, as it stands before this passenger's own step.
    platform::debugLog(homedoorhasami ? "True" : "False");

    // 2. Animation. Without a fresh open the flags stay as they are, so a passenger that
    // has started walking keeps walking after the close command.
    if (stop) {
        setFlags(Flags::Held);
        if (RightController::isOpend2) stop = false;
    } else if (ZarnoMain::ekiteishi && RightController::isOpend2) {
        setFlags(PointController::sokushin ? Flags::Running : Flags::Walking);
    }

    const platform::Vec3 at = gameObject().position();

    // 3. Doorway: in the doorway of a moving train costs points in every frame.
    if (at.z > -1.0f) {
        if (ZarnoMain::BackSpeed != 0.0f) {
            if (auto* points = Pointobj.behaviour<PointController>()) points->ReduceScore();
        }
        homedoorhasami = true;
    }

    // 4. Boarded. Removal takes effect at the end of the frame, so step 5 still runs.
    if (at.z >= 1.25f) board();

    // 5. Left behind: the platform has scrolled away after the departure.
    if (Home.position().x > 100.0f) {
        homedoorhasami = false;
        platform::destroy(gameObject());
    }
}

void Human1::onTriggerEnter(const platform::Contact& c) {
    // Waits at the platform door until the doors are fully open.
    if (c.tag == "HomeDoor") stop = true;
}

void Human1::onTriggerStay(const platform::Contact& c) {
    // Touching a train door once every lamp is dark counts as being inside the car.
    if (c.tag == "TrainDoor" && RightController::isClosed) board();
}

void Human1::onTriggerLeave(const platform::Contact& c) {
    if (c.tag == "HomeDoor") stop = false;
}

void Human1::board() {
    homedoorhasami = false;
    platform::destroy(gameObject());
    if (auto* points = Pointobj.behaviour<PointController>()) {
        points->AddScore();
        points->addhuman();
    }
}


void Human1::describe(platform::ClassBuilder<Human1>& c) {
    c.working("stop", &Human1::stop)
        .shared("homedoorhasami", &Human1::homedoorhasami)
        .working("Pointobj", &Human1::Pointobj)
        .working("Home", &Human1::Home);
}

}  // namespace game
