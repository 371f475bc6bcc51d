// Right leaf of the subway run's platform door, and the platform-door state the run reads.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Slides the right platform-door leaf along its local x axis between 32.8 (closed) and
/// 35.9 (open), and decides whether the platform door counts as closed.
class HomedorrRnew : public platform::Behaviour {
public:
    platform::ObjectRef DoorOK;           ///< the platform door is closed
    platform::ObjectRef TeishiitiOK;      ///< the train stands at its stopping position
    platform::ObjectRef homedoorKeikoku;  ///< a passenger is caught in the platform door

    bool isOpen = false;   ///< the leaf is moving open
    bool isClose = false;  ///< the leaf is moving closed

    static inline bool homedoorclosed = true;  ///< closed and nobody caught in it

    void onStart() override;
    void onFrame() override;

    void TappedOpen();
    void TappedClose();

    static void describe(platform::ClassBuilder<HomedorrRnew>& c);
};

}  // namespace game
