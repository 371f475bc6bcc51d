// A notice that hides itself again one second after it was shown.
#include "scoring/genten.h"

namespace game {

void genten::onStart() {
    time = 0;
    gameObject().hide();
}

void genten::onFrame() {
    // Frame steps come only while the notice is shown; showing it again while it is up
    // does not restart the second.
    time += platform::frameTime();
    if (time > 1.0f) {
        gameObject().hide();
        time = 0;
    }
}

void genten::describe(platform::ClassBuilder<genten>& c) { c.working("time", &genten::time).startHidesItsObject(); }

}  // namespace game
