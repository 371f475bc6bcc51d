// Side lamp: follows the door switch's doors-closed flag within the same frame.
#include <nlohmann/json.hpp>

#include "doors/RightController.h"
#include "doors/Sokutou.h"
#include "game/tests/game_fixture.h"

namespace game {
namespace {

using nlohmann::json;

class SokutouTest : public testing::GameTest {};

TEST_F(SokutouTest, CopiesTheSwitchFlagEveryFrameInTheSwitchesOwnFrame) {
    // The switch comes first in the scene, so the lamp sees what it wrote this frame.
    load(json{{"objects",
               {{{"name", "Door"}, {"behaviours", {{{"class", "RightController"}, {"fields", {{"newsim", true}}}}}}},
                {{"name", "Side"}, {"behaviours", {{{"class", "Sokutou"}, {"fields", {{"akaright", nullptr}}}}}}}}}}
             .dump());
    auto* side = on<Sokutou>("Side");
    engine_->runFrame(1.0f / 60);
    EXPECT_TRUE(side->rightoff);
    on<RightController>("Door")->TappedOpen();
    engine_->runFrame(1.0f / 60);
    EXPECT_FALSE(side->rightoff);
    RightController::rightoff = true;  // as a completed closing leaves it
    RightController::isOpen = false;
    engine_->runFrame(1.0f / 60);
    EXPECT_TRUE(side->rightoff);
}

}  // namespace
}  // namespace game
