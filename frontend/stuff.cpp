// The credits panel: its button shows the enlarged panel and hides it again.
#include "frontend/stuff.h"

namespace game {

void stuff::onStart() { bigstuff.hide(); }

void stuff::tuppedstuff() { bigstuff.setShown(!bigstuff.shown()); }

void stuff::describe(platform::ClassBuilder<stuff>& c) {
    c.field("bigstuff", &stuff::bigstuff).handler("tuppedstuff", &stuff::tuppedstuff);
}

}  // namespace game
