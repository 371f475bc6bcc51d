// The credits panel of the newer menus: shown on top of the fifth drawing place.
#include "frontend/NewStuff.h"

namespace game {

namespace {
constexpr int kPanelPlace = 4;  ///< child position among its siblings, counted from 0
}

void NewStuff::onStart() { bigstuff.hide(); }

void NewStuff::tuppedstuff() {
    if (bigstuff.shown()) {
        bigstuff.hide();
        return;
    }
    bigstuff.show();
    bigstuff.setSiblingIndex(kPanelPlace);
}

void NewStuff::describe(platform::ClassBuilder<NewStuff>& c) {
    c.field("bigstuff", &NewStuff::bigstuff).handler("tuppedstuff", &NewStuff::tuppedstuff);
}

}  // namespace game
