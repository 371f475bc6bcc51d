// Which classic controller runs the stage, and the speed and station flags it publishes.
#include "classic/ClassicStage.h"

#include "classic/Main00.h"
#include "classic/Main1.h"
#include "classic/Main2.h"
#include "classic/Main3.h"

namespace game {

namespace {
// Turns the `running` value into a read of that controller's class-level speed or flags. Nothing
// is cached, so callers see the current values. The template picks the class at compile time,
// which is why each controller needs its own case in both switches.
template <class Four>
bool fourStation(int n) {
    switch (n) {
        case 1: return Four::Station1;
        case 2: return Four::Station2;
        case 3: return Four::Station3;
        case 4: return Four::Station4;
        default: return false;
    }
}
}  // namespace

float ClassicStage::backSpeed() {
    switch (running) {
        case Controller::Main2: return Main2::BackSpeed;
        case Controller::Main00: return Main00::BackSpeed;
        case Controller::Main1: return Main1::BackSpeed;
        case Controller::Main3: return Main3::BackSpeed;
        case Controller::None: break;
    }
    return 0;
}

bool ClassicStage::station(int n) {
    switch (running) {
        case Controller::Main2:
            // Only this controller has a fifth flag, so 5 is answered before the shared helper,
            // whose default would make it false.
            if (n == 5) return Main2::Station5;
            return fourStation<Main2>(n);
        case Controller::Main00: return fourStation<Main00>(n);
        case Controller::Main1: return fourStation<Main1>(n);
        case Controller::Main3: return fourStation<Main3>(n);
        case Controller::None: break;
    }
    return false;
}

}  // namespace game
