// Side lamp: copies the door switch's doors-closed flag every frame.
#include "doors/Sokutou.h"

#include "doors/RightController.h"

namespace game {

void Sokutou::onFrame() {
    rightoff = RightController::rightoff;
}

void Sokutou::describe(platform::ClassBuilder<Sokutou>& c) {
    using T = Sokutou;
    c.field("akaright", &T::akaright).working("rightoff", &T::rightoff);
}

}  // namespace game
