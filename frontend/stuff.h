// The credits panel: its button shows the enlarged panel and hides it again.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class stuff : public platform::Behaviour {
public:
    platform::ObjectRef bigstuff;  ///< the enlarged credits panel

    void onStart() override;
    void tuppedstuff();

    static void describe(platform::ClassBuilder<stuff>& c);
};

}  // namespace game
