// Registers the behaviour classes of the classic/ subsystem.
#include "classic/HomedoorL.h"
#include "classic/HomedoorR.h"
#include "classic/Humanmove1.h"
#include "classic/Humanmove2.h"
#include "classic/Kyubyomove.h"
#include "classic/Main00.h"
#include "classic/Main1.h"
#include "classic/Main2.h"
#include "classic/Main3.h"
#include "classic/Signal05.h"
#include "classic/SignalController.h"
#include "classic/Youtienmobe2.h"
#include "classic/Youtienmove1.h"
#include "game/register_all.h"

namespace game {

void registerClassic(platform::Registry& registry) {
    registry.add<HomedoorR>("HomedoorR");
    registry.add<HomedoorL>("HomedoorL");
    registry.add<Main2>("Main2");
    registry.add<Main00>("Main00");
    registry.add<Main1>("Main1");
    registry.add<Main3>("Main3");
    registry.add<Signal05>("Signal05");
    registry.add<SignalController>("SignalController");
    registry.add<Humanmove1>("Humanmove1");
    registry.add<Humanmove2>("Humanmove2");
    registry.add<Youtienmove1>("Youtienmove1");
    registry.add<Youtienmobe2>("Youtienmobe2");
    registry.add<Kyubyomove>("Kyubyomove");
}

}  // namespace game
