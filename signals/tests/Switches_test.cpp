// The buzzer, melody and announcement switches, through their handlers and the frame loop.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "classic/Main2.h"
#include "game/tests/game_fixture.h"
#include "signals/BuzzScript.h"
#include "signals/Housou.h"
#include "signals/Melody.h"

namespace game {
namespace {

using nlohmann::json;

// Loads one small scene with the three switch scripts and the objects they show, hide or move,
// then drives them as a player would. The tests call PushDown and PushUp directly, or set the
// shared Main2::BackSpeed, and run frames so that the scripts act on it; they then check the scene
// objects and not the scripts' inner state. BuzzSwitch and MelodySwitch share the one Buzz object,
// so a test of either hides the other first.
class SwitchesTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        json objects = {
            {{"name", "Buzz"}, {"shown", false}},
            {{"name", "Melo"}},
            {{"name", "back14"}, {"shown", false}},
            {{"name", "Announcement"}, {"shown", false}, {"position", {100, 0, 0}}},
            {{"name", "BuzzSwitch"}, {"behaviours", {{{"class", "BuzzScript"}, {"fields", {{"Buzzobj", "Buzz"}}}}}}},
            {{"name", "MelodySwitch"},
             {"behaviours", {{{"class", "Melody"}, {"fields", {{"Buzzobj", "Buzz"}, {"Melo", "Melo"}, {"back14", "back14"}}}}}}},
            {{"name", "Housou"}, {"behaviours", {{{"class", "Housou"}, {"fields", {{"housouobj", "Announcement"}}}}}}},
        };
        load(json{{"objects", objects}}.dump(), "Stage03");
    }
};

TEST_F(SwitchesTest, BuzzerSoundsWhileHeld) {
    object("MelodySwitch").hide();  // it would hide the shared buzzer sound
    auto* buzz = on<BuzzScript>("BuzzSwitch");
    // Set before the first frame, so that the check after it shows a real clearing and not just a
    // default value.
    buzz->push = true;
    frames(1);
    EXPECT_FALSE(buzz->push) << "cleared at start";
    EXPECT_FALSE(object("Buzz").shown());
    buzz->PushDown();
    frames(1);
    EXPECT_TRUE(object("Buzz").shown());
    buzz->PushUp();
    frames(1);
    EXPECT_FALSE(object("Buzz").shown());
}

TEST_F(SwitchesTest, MelodyAtTheStationWhoseSceneryShowsTheBuzzerElsewhere) {
    // Only the melody switch: the plain buzzer would hide the shared buzzer sound.
    object("BuzzSwitch").hide();
    auto* melody = on<Melody>("MelodySwitch");
    frames(1);
    EXPECT_FALSE(object("Melo").shown()) << "hidden at start";
    melody->PushDown();
    frames(1);
    EXPECT_TRUE(object("Buzz").shown());
    // The control is held, yet Melo stays hidden because back14 is not shown yet.
    EXPECT_FALSE(object("Melo").shown());
    // The scenery comes while the control is held: the melody starts, the buzzer goes on.
    object("back14").show();
    frames(1);
    EXPECT_TRUE(object("Melo").shown());
    EXPECT_TRUE(object("Buzz").shown());
    melody->PushUp();
    frames(1);
    EXPECT_FALSE(object("Melo").shown());
    EXPECT_FALSE(object("Buzz").shown());
}

TEST_F(SwitchesTest, AnnouncementLetLooseByFifteenUnitsAFrameOnceTheTrainMoves) {
    Main2::BackSpeed = 0;
    frames(3);
    EXPECT_FALSE(object("Announcement").shown());
    EXPECT_EQ(object("Announcement").position().x, 100);
    Main2::BackSpeed = 0.1f;
    // Two frames take x from 100 to 85 to 70. The half-second frame time is there to show that the
    // step is not scaled by it.
    frames(2, 0.5f);
    EXPECT_TRUE(object("Announcement").shown());
    EXPECT_EQ(object("Announcement").position().x, 70) << "per frame, whatever the frame time";
}

}  // namespace
}  // namespace game
