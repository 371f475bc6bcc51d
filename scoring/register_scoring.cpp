// Registers the behaviour classes of the scoring/ subsystem.
#include "game/register_all.h"
#include "scoring/Menu.h"
#include "scoring/PointController.h"
#include "scoring/ScoreHyouji.h"
#include "scoring/genten.h"
#include "scoring/stage.h"

namespace game {

void registerScoring(platform::Registry& registry) {
    registry.add<PointController>("PointController");
    registry.add<genten>("genten");
    registry.add<ScoreHyouji>("ScoreHyouji");
    registry.add<Menu>("Menu");
    registry.add<stage>("stage");
}

}  // namespace game
