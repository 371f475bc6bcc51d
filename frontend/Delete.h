// A notice that hides when its button is pressed.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class Delete : public platform::Behaviour {
public:
    void TappedButtun();

    static void describe(platform::ClassBuilder<Delete>& c);
};

}  // namespace game
