// Button camera: turns by frame time, slides a fixed step per frame, snaps back at the limits.
#include "camera/Cameracontroller.h"

namespace game {

void Cameracontroller::onStart() {
    Camera.setEulerAngles({8, -68, 0});
    Camera.setPosition({7.9f, 3, -3.2f});
    left = false;
    right = false;
    front = false;
    back = false;
}

void Cameracontroller::onFrame() {
    const float dt = platform::frameTime();
    // 1./2. Turning is scaled by the frame time; yaw grows to the left.
    if (left) Camera.rotateAboutWorldUp(30 * dt);
    if (right) Camera.rotateAboutWorldUp(-30 * dt);
    // 3./4. Yaw limits -90 (reads 270) and -50 (reads 310). Both clear `left`: the right
    // button stays held at its limit and is snapped back every frame.
    if (Camera.eulerAngles().y < 270) {
        Camera.setEulerAngles({8, -90, 0});
        left = false;
    }
    if (Camera.eulerAngles().y > 310) {
        Camera.setEulerAngles({8, -50, 0});
        left = false;
    }
    // 5./6. Moving is a fixed step per frame, whatever the frame time.
    if (front) {
        const platform::Vec3 p = Camera.position();
        Camera.setPosition({p.x - 0.05f, p.y, p.z});
    }
    if (back) {
        const platform::Vec3 p = Camera.position();
        Camera.setPosition({p.x + 0.05f, p.y, p.z});
    }
    // 7./8. Track limits x 7 to 16.
    if (Camera.position().x < 7) {
        Camera.setPosition({7, 3, -3.2f});
        front = false;
    }
    if (Camera.position().x > 16) {
        Camera.setPosition({16, 3, -3.2f});
        back = false;
    }
}

void Cameracontroller::lefton() { left = true; }
void Cameracontroller::leftoff() { left = false; }
void Cameracontroller::righton() { right = true; }
void Cameracontroller::rightoff() { right = false; }
void Cameracontroller::fronton() { front = true; }
void Cameracontroller::frontoff() { front = false; }
void Cameracontroller::backon() { back = true; }
void Cameracontroller::backoff() { back = false; }

void Cameracontroller::describe(platform::ClassBuilder<Cameracontroller>& c) {
    using T = Cameracontroller;
    c.field("Camera", &T::Camera)
        .working("left", &T::left)
        .working("right", &T::right)
        .working("front", &T::front)
        .working("back", &T::back)
        .handler("lefton", &T::lefton)
        .handler("leftoff", &T::leftoff)
        .handler("righton", &T::righton)
        .handler("rightoff", &T::rightoff)
        .handler("fronton", &T::fronton)
        .handler("frontoff", &T::frontoff)
        .handler("backon", &T::backon)
        .handler("backoff", &T::backoff);
}

}  // namespace game
