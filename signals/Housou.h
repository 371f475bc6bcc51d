// An announcement that the classic train lets loose as soon as it moves.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// While the five-station classic scenery moves, shows the announcement and moves it by a
/// fixed 15 units along its own -x axis every frame.
class Housou : public platform::Behaviour {
public:
    platform::ObjectRef housouobj;  ///< the announcement

    void onFrame() override;

    static void describe(platform::ClassBuilder<Housou>& c);
};

}  // namespace game
