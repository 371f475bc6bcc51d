// NewBehaviourScript: plays the station chime of the scenery that is shown.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class NewBehaviourScript : public platform::Behaviour {
public:
    platform::ClipRef eki1, eki2, eki3, eki4, eki5;                ///< chimes of stations 1 to 5
    platform::ObjectRef back1, back2, back3, back4, back5;        ///< the sceneries that select them

    void onShow() override;

    static void describe(platform::ClassBuilder<NewBehaviourScript>& c);

private:
    platform::SourceRef source_;
};

}  // namespace game
