// Registers the behaviour classes of the scoring/ subsystem.
#include "game/register_all.h"
#include "scoring/PointController.h"
#include "scoring/ScoreHyouji.h"
#include "scoring/genten.h"

namespace game {

void registerScoring(platform::Registry& registry) {
    registry.add<PointController>("PointController");
    registry.add<genten>("genten");
    registry.add<ScoreHyouji>("ScoreHyouji");
}

}  // namespace game
