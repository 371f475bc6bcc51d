// Alighting kindergarten child of the classic stages.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Walks out like an adult alighting passenger; a child still aboard when its station
/// has gone by is charged as left behind.
class Youtienmobe2 : public platform::Behaviour {
public:
    platform::ObjectRef Pointobj;  ///< carries the PointController
    platform::ObjectRef Home;      ///< the station; walking out needs its x at -30 or more
    platform::ButtonRef target;    ///< clicked on the passenger's behalf when the doors close on it
    float speed = 0;               ///< walking speed along z: 0 until it starts, then -1

    void onStart() override;
    void onFrame() override;

    void TappedOpen();   ///< nothing
    void TappedClose();  ///< checks the doorway one second later
    void NotClose();

    static void describe(platform::ClassBuilder<Youtienmobe2>& c);

private:
    bool outpoint = false;  ///< not yet counted as alighted
};

}  // namespace game
