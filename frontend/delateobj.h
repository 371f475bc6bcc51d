// Swaps two shown objects for a third when its button is pressed.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class delateobj : public platform::Behaviour {
public:
    platform::ObjectRef obj;   ///< shown at start, hidden by the button
    platform::ObjectRef obj1;  ///< shown at start, hidden by the button
    platform::ObjectRef obj2;  ///< hidden at start, shown by the button

    void onStart() override;
    void tappedbuttun();

    static void describe(platform::ClassBuilder<delateobj>& c);
};

}  // namespace game
