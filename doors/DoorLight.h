// Blinking red door light, for the train types that have one.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class DoorLight : public platform::Behaviour {
public:
    platform::ObjectRef akalight;  ///< the red light

    float time = 0;  ///< blink timer in seconds; starts from the scene's value

    void onStart() override;
    void onFrame() override;

    static void describe(platform::ClassBuilder<DoorLight>& c);
};

}  // namespace game
