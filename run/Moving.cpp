// Moving: removed 40 s after the scene starts; runs along -x at 700 units per second.
#include "run/Moving.h"

namespace game {

void Moving::onStart() { platform::destroy(gameObject(), 40); }

void Moving::onFrame() { gameObject().translate({-700 * platform::frameTime(), 0, 0}); }

}  // namespace game
