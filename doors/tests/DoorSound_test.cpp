// Door sound of the chosen train type.
#include <string>

#include <nlohmann/json.hpp>

#include "doors/DoorSound.h"
#include "game/tests/game_fixture.h"
#include "tests/case_name.h"

namespace game {
namespace {

using nlohmann::json;

// Checks which clip an object's source holds after one frame, depending on the stored train
// number. The source starts with "scene" and the fields TrainSound1 to TrainSound5 name five other
// clips, so the name read back shows whether a swap took place and from which field. Numbers
// outside 1 to 5 keep "scene", and the swap itself must play nothing.
struct TrainCase {
    int train;
    const char* clip;
};

class DoorSoundTest : public testing::GameTest, public ::testing::WithParamInterface<TrainCase> {};

TEST_P(DoorSoundTest, TrainTypeChoosesTheClipAndNothingPlaysUntilTheSceneSaysSo) {
    // No case expects "home", so a behaviour that took Homedoorsound1 for the train's clip would
    // fail here.
    json clips = {{"scene", {{"length", 1}}}, {"home", {{"length", 1}}}};
    json fields = {{"Homedoorsound1", "home"}};
    for (int i = 1; i <= 5; ++i) {
        clips["door" + std::to_string(i)] = {{"length", 1}};
        fields["TrainSound" + std::to_string(i)] = "door" + std::to_string(i);
    }
    // The value -100 is a mark that leaves the "train" key unwritten, which is a different case
    // from a stored 0.
    if (GetParam().train != -100) store().set("train", GetParam().train);
    load(json{{"assets", {{"clips", clips}}},
              {"objects",
               {{{"name", "Doors"}, {"source", {{"clip", "scene"}}}, {"behaviours", {{{"class", "DoorSound"}, {"fields", fields}}}}}}}}
             .dump());
    engine_->runFrame(1.0f / 60);
    EXPECT_EQ(platform::SourceRef(object("Doors")).clip().name(), GetParam().clip);
    EXPECT_TRUE(events.played().empty());
}

INSTANTIATE_TEST_SUITE_P(, DoorSoundTest,
                         ::testing::Values(TrainCase{1, "door1"}, TrainCase{2, "door2"}, TrainCase{3, "door3"},
                                           TrainCase{4, "door4"}, TrainCase{5, "door5"}, TrainCase{0, "scene"},
                                           TrainCase{6, "scene"}, TrainCase{-100, "scene"}),
                         [](const auto& i) { return testnames::caseName("Train", i.param.train); });

}  // namespace
}  // namespace game
