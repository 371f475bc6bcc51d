// The departure-time rule both classic signals share.
#include "classic/ClassicSignal.h"

#include "classic/Main2.h"
#include "run/TimeController.h"

namespace game {

void ClassicSignal::update(platform::ObjectRef shinko, platform::ObjectRef huruhashileave,
                           platform::ObjectRef shinumaleave, bool moving) const {
    const float time = TimeController::TimeTime;
    const bool flags[4] = {Main2::Station1, Main2::Station2, Main2::Station3, Main2::Station4};
    // Announcement released with the proceed aspect, by station.
    const platform::ObjectRef announcement[4] = {{}, huruhashileave, shinumaleave, {}};
    for (int n = 0; n < 4; ++n) {
        if (!flags[n]) continue;
        if (time > departAfter[n] && !moving) {
            shinko.show();
            announcement[n].show();
        } else {
            shinko.hide();
        }
    }
}

}  // namespace game
