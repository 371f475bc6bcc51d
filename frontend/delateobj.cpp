// Swaps two shown objects for a third when its button is pressed.
#include "frontend/delateobj.h"

namespace game {

void delateobj::onStart() {
    obj.show();
    obj1.show();
    obj2.hide();
}

void delateobj::tappedbuttun() {
    obj.hide();
    obj1.hide();
    obj2.show();
}

void delateobj::describe(platform::ClassBuilder<delateobj>& c) {
    c.field("obj", &delateobj::obj)
        .field("obj1", &delateobj::obj1)
        .field("obj2", &delateobj::obj2)
        .handler("tappedbuttun", &delateobj::tappedbuttun);
}

}  // namespace game
