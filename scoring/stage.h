// The classic stage menu: shows the stage buttons the result panel has unlocked.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class stage : public platform::Behaviour {
public:
    platform::ObjectRef Stage2;   ///< button of "Stage02"
    platform::ObjectRef Stage22;  ///< "Stage022"
    platform::ObjectRef Stage3;   ///< "Stage03"
    platform::ObjectRef Stage32;  ///< "Stage032"
    platform::ObjectRef Stage4;   ///< "Stage04"
    platform::ObjectRef Stage5;   ///< "Stage05"
    platform::ObjectRef Stage6;   ///< "Stage06"
    platform::ObjectRef Stage62;  ///< "Stage062"
    platform::ObjectRef Stage7;   ///< "Stage07"
    platform::ObjectRef Stage8;   ///< an eighth entry, scene data

    void onStart() override;  ///< loads the unlock keys into the result panel's marks
    void onFrame() override;  ///< shows the buttons of every unlocked row

    static void describe(platform::ClassBuilder<stage>& c);
};

}  // namespace game
