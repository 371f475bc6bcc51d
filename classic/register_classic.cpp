// Registers the behaviour classes of the classic/ subsystem.
#include "classic/HomedoorL.h"
#include "classic/HomedoorR.h"
#include "classic/Humanmove1.h"
#include "classic/Humanmove2.h"
#include "classic/KokL.h"
#include "classic/KokR.h"
#include "classic/Kyubyomove.h"
#include "classic/Left.h"
#include "classic/Left2.h"
#include "classic/LeftController.h"
#include "classic/Main00.h"
#include "classic/Main1.h"
#include "classic/Main2.h"
#include "classic/Main3.h"
#include "classic/Rapid01R.h"
#include "classic/RapidR.h"
#include "classic/Right.h"
#include "classic/Right2.h"
#include "classic/Signal05.h"
#include "classic/SignalController.h"
#include "classic/Youtienmobe2.h"
#include "classic/Youtienmove1.h"
#include "game/register_all.h"

namespace game {

// Enters the behaviour classes of the classic stages in the registry, each under a string equal to
// its C++ class name. Scene data picks a behaviour by that string, as the "class" entries in the
// tests' JSON show, so a changed string has to be changed in the scenes as well, including odd
// spellings such as Youtienmobe2. The template argument and the string are written separately and
// nothing here checks that they agree, so a new line needs both to be right.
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
    registry.add<Right>("Right");
    registry.add<RapidR>("RapidR");
    registry.add<Rapid01R>("Rapid01R");
    registry.add<Right2>("Right2");
    registry.add<Left>("Left");
    registry.add<Left2>("Left2");
    registry.add<LeftController>("LeftController");
    registry.add<KokR>("KokR");
    registry.add<KokL>("KokL");
}

}  // namespace game
