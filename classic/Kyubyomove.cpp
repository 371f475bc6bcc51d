// The fast object that crosses "Stage05" once its signal lets it loose.
#include "classic/Kyubyomove.h"

namespace game {

void Kyubyomove::onStart() {
    platform::destroy(gameObject(), 1000);
    gameObject().hide();
}

void Kyubyomove::onFrame() { gameObject().translate({-110 * platform::frameTime(), 0, 0}); }

void Kyubyomove::describe(platform::ClassBuilder<Kyubyomove>& c) { c.startHidesItsObject(); }

}  // namespace game
