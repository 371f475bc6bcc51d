// Side lamp: mirrors whether the door switch reports the doors closed.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class Sokutou : public platform::Behaviour {
public:
    platform::ObjectRef akaright;  ///< unused by the logic

    bool rightoff = false;  ///< copy of the door switch's doors-closed flag

    void onFrame() override;

    static void describe(platform::ClassBuilder<Sokutou>& c);
};

}  // namespace game
