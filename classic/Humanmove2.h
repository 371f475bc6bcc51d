// Adult alighting passenger of the classic stages.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Walks out along -z while the train stands with the doors open and leaves the platform at
/// z -7; counted as alighted once past z -1. Closing the doors on it costs points.
class Humanmove2 : public platform::Behaviour {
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

    static void describe(platform::ClassBuilder<Humanmove2>& c);

private:
    bool outpoint = false;  ///< not yet counted as alighted
};

}  // namespace game
