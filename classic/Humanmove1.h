// Adult boarding passenger of the classic stages.
#pragma once

#include "platform/api.h"
#include "platform/reflection.h"

namespace game {

/// Waits on the platform until the station's last alighting passenger has gone, then walks
/// in along +z once the doors have opened; boards at z 1.25. Standing just outside the
/// doors (z between -1 and 0) while the train moves costs points every frame.
class Humanmove1 : public platform::Behaviour {
public:
    platform::ObjectRef Pointobj;  ///< carries the PointController
    platform::ObjectRef Home;      ///< the station; once past x 100 the passenger is gone
    float waittime = 0;            ///< seconds spent in the danger zone

    void onStart() override;
    void onFrame() override;
    void onCollision(const platform::Contact& contact) override;

    static void describe(platform::ClassBuilder<Humanmove1>& c);

private:
    float Aruku = 0;         ///< walking speed, drawn at set-up
    bool inpoint = false;    ///< not used after set-up
    bool Backon = false;     ///< not used
    std::int32_t score = 0;  ///< the score at set-up; not used after it
};

}  // namespace game
