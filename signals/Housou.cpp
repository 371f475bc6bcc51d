// An announcement that the classic train lets loose as soon as it moves.
#include "signals/Housou.h"

#include "classic/Main2.h"

namespace game {

void Housou::onFrame() {
    if (Main2::BackSpeed == 0) return;
    // A step per frame, not per second.
    housouobj.translate({-15, 0, 0});
    housouobj.show();
}

void Housou::describe(platform::ClassBuilder<Housou>& c) { c.field("housouobj", &Housou::housouobj); }

}  // namespace game
