// The advertising-identifier prompt of the phone build: nothing to do on these platforms.
#include "frontend/IDFAscript.h"

namespace game {

void IDFAscript::describe(platform::ClassBuilder<IDFAscript>&) {}

}  // namespace game
