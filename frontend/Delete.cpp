// A notice that hides when its button is pressed.
#include "frontend/Delete.h"

namespace game {

void Delete::TappedButtun() { gameObject().hide(); }

void Delete::describe(platform::ClassBuilder<Delete>& c) { c.handler("TappedButtun", &Delete::TappedButtun); }

}  // namespace game
