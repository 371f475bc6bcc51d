// Button camera: four hold-to-move buttons turn and slide the platform view within fixed limits.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class Cameracontroller : public platform::Behaviour {
public:
    platform::ObjectRef Camera;  ///< the camera to move

    bool left = false;   ///< the turn-left button is held
    bool right = false;  ///< the turn-right button is held
    bool front = false;  ///< the forward button is held
    bool back = false;   ///< the back button is held

    void onStart() override;
    void onFrame() override;

    void lefton();
    void leftoff();
    void righton();
    void rightoff();
    void fronton();
    void frontoff();
    void backon();
    void backoff();

    static void describe(platform::ClassBuilder<Cameracontroller>& c);
};

}  // namespace game
