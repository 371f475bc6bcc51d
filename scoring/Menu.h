// The main menu: lifetime points, the entries they unlock, and the vibration switch.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class Menu : public platform::Behaviour {
public:
    platform::LabelRef TotalLabel;  ///< the stored "Point" total
    platform::ObjectRef s2;         ///< entry shown from 2000 points
    platform::ObjectRef s3;         ///< from 6000
    platform::ObjectRef s4;         ///< from 12000
    platform::ObjectRef s5;         ///< from 20000
    platform::ObjectRef viveON;     ///< the vibration-on button, shown while vibration is on

    void onStart() override;

    void TappedON();   ///< vibration off: "vive" = 1
    void TappedOFF();  ///< vibration on again: "vive" = 0

    static void describe(platform::ClassBuilder<Menu>& c);
};

}  // namespace game
