// Registers the behaviour classes of the doors/ subsystem.
#include "doors/DoorChange.h"
#include "doors/DoorLight.h"
#include "doors/DoorSound.h"
#include "doors/HomeDoorSound.h"
#include "doors/HomedoorLnew.h"
#include "doors/HomedorrRnew.h"
#include "doors/RightController.h"
#include "doors/Sokutou.h"
#include "game/register_all.h"

namespace game {

// Ties the behaviour classes of the doors to the strings that stand for them in scene data; the
// scenes loaded by the door tests use these same strings as "class" values, so the two sides have
// to change together.
void registerDoors(platform::Registry& registry) {
    registry.add<RightController>("RightController");
    registry.add<HomedorrRnew>("HomedorrRnew");
    registry.add<HomedoorLnew>("HomedoorLnew");
    registry.add<Sokutou>("Sokutou");
    registry.add<DoorLight>("DoorLight");
    registry.add<DoorSound>("DoorSound");
    registry.add<HomeDoorSound>("HomeDoorSound");
    registry.add<DoorChange>("DoorChange");
}

}  // namespace game
