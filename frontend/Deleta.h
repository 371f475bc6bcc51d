// A notice that shows itself when its scene starts and hides when its button is pressed.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class Deleta : public platform::Behaviour {
public:
    void onStart() override;
    void tappedbuttun();

    static void describe(platform::ClassBuilder<Deleta>& c);
};

}  // namespace game
