// Registers the behaviour classes of the camera/ subsystem.
#include "camera/Cameracontroller.h"
#include "camera/cameranew.h"
#include "game/register_all.h"

namespace game {

void registerCamera(platform::Registry& registry) {
    registry.add<Cameracontroller>("Cameracontroller");
    registry.add<cameranew>("cameranew");
}

}  // namespace game
