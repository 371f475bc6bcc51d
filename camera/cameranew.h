// Joystick camera: the on-screen joystick turns and slides the platform view within fixed limits.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class cameranew : public platform::Behaviour {
public:
    platform::ObjectRef Camera;       ///< the camera to move
    platform::JoystickRef joystick;   ///< the object carrying the on-screen joystick
    float speed = 0;                  ///< unused by the logic

    void onStart() override;
    void onFrame() override;

    static void describe(platform::ClassBuilder<cameranew>& c);
};

}  // namespace game
