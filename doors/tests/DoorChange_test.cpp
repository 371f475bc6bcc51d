// Door picture of the chosen train type.
#include <string>

#include <nlohmann/json.hpp>

#include "doors/DoorChange.h"
#include "game/tests/game_fixture.h"
#include "tests/case_name.h"

namespace game {
namespace {

using nlohmann::json;

// Loads a one-object scene for a given train number, runs a single frame and compares the name of
// the picture the object then shows. The fields Door1 to Door5 each name a different picture, so
// the name read back tells which field was taken. Numbers 0 and 9 have no such field and must
// leave the scene's own picture in place.
struct TrainCase {
    int train;
    const char* picture;
};

class DoorChangeTest : public testing::GameTest, public ::testing::WithParamInterface<TrainCase> {};

TEST_P(DoorChangeTest, TrainTypeChoosesThePictureNeverChosenKeepsTheScenes) {
    json pictures = {{"scene", json::object()}};
    json fields = json::object();
    for (int i = 1; i <= 5; ++i) {
        pictures["door" + std::to_string(i)] = json::object();
        fields["Door" + std::to_string(i)] = "door" + std::to_string(i);
    }
    // Stored before the load, so the number is already there whether the behaviour reads it at its
    // start or in the first frame.
    store().set("train", GetParam().train);
    load(json{{"assets", {{"pictures", pictures}}},
              {"objects",
               {{{"name", "Door"},
                 {"picture", {{"picture", "scene"}}},
                 {"behaviours", {{{"class", "DoorChange"}, {"fields", fields}}}}}}}}
             .dump());
    engine_->runFrame(1.0f / 60);
    EXPECT_EQ(platform::PictureObjectRef(object("Door")).picture().name(), GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(, DoorChangeTest,
                         ::testing::Values(TrainCase{1, "door1"}, TrainCase{2, "door2"}, TrainCase{3, "door3"},
                                           TrainCase{4, "door4"}, TrainCase{5, "door5"}, TrainCase{0, "scene"},
                                           TrainCase{9, "scene"}),
                         [](const auto& i) { return testnames::caseName("Train", i.param.train); });

}  // namespace
}  // namespace game
