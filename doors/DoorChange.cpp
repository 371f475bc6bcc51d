// Door picture of the chosen train type; a train never chosen keeps the scene's picture.
#include "doors/DoorChange.h"

namespace game {

void DoorChange::onStart() {
    renderer = platform::PictureObjectRef(gameObject());
    switch (platform::store().get("train")) {
        case 1: renderer.setPicture(Door1); break;
        case 2: renderer.setPicture(Door2); break;
        case 3: renderer.setPicture(Door3); break;
        case 4: renderer.setPicture(Door4); break;
        case 5: renderer.setPicture(Door5); break;
        default: break;
    }
}

void DoorChange::describe(platform::ClassBuilder<DoorChange>& c) {
    using T = DoorChange;
    c.field("Door1", &T::Door1)
        .field("Door2", &T::Door2)
        .field("Door3", &T::Door3)
        .field("Door4", &T::Door4)
        .field("Door5", &T::Door5)
        .working("renderer", &T::renderer);
}

}  // namespace game
