// The music switch of a menu: on at every visit, toggled by its button, never stored.
#include "frontend/volume.h"

namespace game {

void volume::onStart() {
    musicobj.show();
    Musicoff.hide();
}

void volume::TappedButtun() {
    const bool on = musicobj.shown();
    musicobj.setShown(!on);
    Musicoff.setShown(on);
}

void volume::describe(platform::ClassBuilder<volume>& c) {
    c.field("musicobj", &volume::musicobj).field("Musicoff", &volume::Musicoff).handler("TappedButtun", &volume::TappedButtun);
}

}  // namespace game
