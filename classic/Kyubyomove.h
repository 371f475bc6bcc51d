// The fast object that crosses "Stage05" once its signal lets it loose.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Hidden at start and removed after 1000 s; while shown it runs along its own -x axis
/// at 110 units per second.
class Kyubyomove : public platform::Behaviour {
public:
    void onStart() override;
    void onFrame() override;

    static void describe(platform::ClassBuilder<Kyubyomove>& c);
};

}  // namespace game
