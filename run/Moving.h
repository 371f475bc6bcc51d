// Moving: an object that passes the train fast and removes itself after 40 seconds.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class Moving : public platform::Behaviour {
public:
    void onStart() override;
    void onFrame() override;

    static void describe(platform::ClassBuilder<Moving>&) {}
};

}  // namespace game
