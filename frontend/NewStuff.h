// The credits panel of the newer menus: shown on top of the fifth drawing place.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class NewStuff : public platform::Behaviour {
public:
    platform::ObjectRef bigstuff;  ///< the enlarged credits panel

    void onStart() override;
    void tuppedstuff();

    static void describe(platform::ClassBuilder<NewStuff>& c);
};

}  // namespace game
