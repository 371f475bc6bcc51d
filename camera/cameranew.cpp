// Joystick camera: polls the stick each frame, logs it, turns, slides and clamps the view.
#include "camera/cameranew.h"

namespace game {

void cameranew::onStart() {
    Camera.setEulerAngles({8, -68, 0});
    Camera.setPosition({7.9f, 3, -3.2f});
}

void cameranew::onFrame() {
    const float v = joystick.vertical();
    const float h = joystick.horizontal();
    // 1. Stick readings for the debug log, vertical first.
    platform::debugLog(v);
    platform::debugLog(h);
    // 2. Turning, scaled by the frame time; compared in single precision, so 0.3 itself does not turn.
    const float dt = platform::frameTime();
    if (h > 0.3f) Camera.rotateAboutWorldUp(30 * dt);
    if (h < -0.3f) Camera.rotateAboutWorldUp(-30 * dt);
    // 3. Yaw limits -110 (reads 250) and -50 (reads 310).
    if (Camera.eulerAngles().y < 250) Camera.setEulerAngles({8, -110, 0});
    if (Camera.eulerAngles().y > 310) Camera.setEulerAngles({8, -50, 0});
    // 4. Moving, a fixed step per frame; the stick is compared widened, so 0.1f itself moves.
    if (static_cast<double>(v) > 0.1) {
        const platform::Vec3 p = Camera.position();
        Camera.setPosition({p.x - 0.05f, p.y, p.z});
    }
    if (static_cast<double>(v) < -0.1) {
        const platform::Vec3 p = Camera.position();
        Camera.setPosition({p.x + 0.05f, p.y, p.z});
    }
    // 5. Track limits x 3 to 16.
    if (Camera.position().x < 3) Camera.setPosition({3, 3, -3.2f});
    if (Camera.position().x > 16) Camera.setPosition({16, 3, -3.2f});
}

void cameranew::describe(platform::ClassBuilder<cameranew>& c) {
    using T = cameranew;
    c.field("Camera", &T::Camera).field("joystick", &T::joystick).field("speed", &T::speed);
}

}  // namespace game
