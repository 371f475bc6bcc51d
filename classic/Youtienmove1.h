// Boarding kindergarten child of the classic stages.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Walks in like an adult but slower; steps back from a moving train or after 4 s in the
/// danger zone (z between -2 and 0). After 10 s in the zone, or once its station is past
/// x 16, the child and its group give up, at a cost.
class Youtienmove1 : public platform::Behaviour {
public:
    platform::ObjectRef Pointobj;  ///< carries the PointController
    platform::ObjectRef Home;      ///< the station; once past x 16 the child gives up
    platform::ObjectRef out001;    ///< the group, removed with the child when it gives up
    platform::ObjectRef out002;
    platform::ObjectRef out003;
    platform::ObjectRef out004;
    platform::ObjectRef out005;
    platform::ObjectRef out006;
    platform::ObjectRef out007;
    platform::ObjectRef out008;
    platform::ObjectRef out009;
    platform::ObjectRef out010;
    float waittime = 0;            ///< seconds spent in the danger zone

    void onStart() override;
    void onFrame() override;
    void onCollision(const platform::Contact& contact) override;

    static void describe(platform::ClassBuilder<Youtienmove1>& c);

private:
    void giveUp();

    float Aruku = 0;         ///< walking speed, drawn at set-up
    bool inpoint = false;    ///< not used after set-up
    bool Backon = false;     ///< stepping back out of the danger zone
    std::int32_t score = 0;  ///< the score at set-up; not used after it
};

}  // namespace game
