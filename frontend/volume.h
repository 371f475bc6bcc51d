// The music switch of a menu: on at every visit, toggled by its button, never stored.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

class volume : public platform::Behaviour {
public:
    platform::ObjectRef musicobj;  ///< carries the music's audio source
    platform::ObjectRef Musicoff;  ///< the music-off mark

    void onStart() override;
    void TappedButtun();

    static void describe(platform::ClassBuilder<volume>& c);
};

}  // namespace game
