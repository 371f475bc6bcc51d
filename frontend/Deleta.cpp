// A notice that shows itself when its scene starts and hides when its button is pressed.
#include "frontend/Deleta.h"

namespace game {

void Deleta::onStart() { gameObject().show(); }

void Deleta::tappedbuttun() { gameObject().hide(); }

void Deleta::describe(platform::ClassBuilder<Deleta>& c) { c.handler("tappedbuttun", &Deleta::tappedbuttun); }

}  // namespace game
