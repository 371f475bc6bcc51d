// Registers the behaviour classes of the frontend/ subsystem.
#include "frontend/Bgm.h"
#include "frontend/Deleta.h"
#include "frontend/Delete.h"
#include "frontend/IDFAscript.h"
#include "frontend/NewMenuController.h"
#include "frontend/NewScene.h"
#include "frontend/NewStuff.h"
#include "frontend/SoundController.h"
#include "frontend/Soundreset.h"
#include "frontend/Tomenu.h"
#include "frontend/TrainSentaku.h"
#include "frontend/delateobj.h"
#include "frontend/movie.h"
#include "frontend/stuff.h"
#include "frontend/volume.h"
#include "game/register_all.h"

namespace game {

// Ties each behaviour class of the subsystem to the text that scene data gives as an object's
// "class". The strings must match that data exactly, so renaming a C++ class must not change its
// string. A new behaviour needs both its include and a line here before a scene can create it by
// name.
void registerFrontend(platform::Registry& registry) {
    registry.add<NewScene>("NewScene");
    registry.add<NewMenuController>("NewMenuController");
    registry.add<Tomenu>("Tomenu");
    registry.add<movie>("movie");
    registry.add<volume>("volume");
    registry.add<Bgm>("Bgm");
    registry.add<stuff>("stuff");
    registry.add<NewStuff>("NewStuff");
    registry.add<delateobj>("delateobj");
    // Deleta and Delete are two classes that differ by one letter, so both entries are needed.
    registry.add<Deleta>("Deleta");
    registry.add<Delete>("Delete");
    registry.add<Soundreset>("Soundreset");
    registry.add<SoundController>("SoundController");
    registry.add<TrainSentaku>("TrainSentaku");
    registry.add<IDFAscript>("IDFAscript");
}

}  // namespace game
