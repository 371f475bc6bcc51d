// Platform-door chime chosen in the run menu.
#include <string>

#include <nlohmann/json.hpp>

#include "doors/HomeDoorSound.h"
#include "game/tests/game_fixture.h"
#include "tests/case_name.h"

namespace game {
namespace {

using nlohmann::json;

// Checks which chime clip the source holds after one frame, depending on the value stored under
// "HomeChime". Stored values count from 0 and the fields from 1, so a stored 3 must give
// TrainSound4, here "chime4". A key that was never written gives the same clip as 0, while 7 and
// -1 lie outside the seven fields and keep the scene's clip. The constant marks the unwritten key
// in the case table and is itself not stored.
constexpr int kNeverChosen = -100;

struct ChimeCase {
    int chime;
    const char* clip;
};

class HomeDoorSoundTest : public testing::GameTest, public ::testing::WithParamInterface<ChimeCase> {};

TEST_P(HomeDoorSoundTest, ChimeChoosesTheClipZeroAndNeverChosenGiveTheFirst) {
    json clips = {{"scene", {{"length", 1}}}};
    json fields = json::object();
    for (int i = 1; i <= 7; ++i) {
        clips["chime" + std::to_string(i)] = {{"length", 1}};
        fields["TrainSound" + std::to_string(i)] = "chime" + std::to_string(i);
    }
    if (GetParam().chime != kNeverChosen) store().set("HomeChime", GetParam().chime);
    load(json{{"assets", {{"clips", clips}}},
              {"objects",
               {{{"name", "Chime"},
                 {"source", {{"clip", "scene"}}},
                 {"behaviours", {{{"class", "HomeDoorSound"}, {"fields", fields}}}}}}}}
             .dump());
    engine_->runFrame(1.0f / 60);
    EXPECT_EQ(platform::SourceRef(object("Chime")).clip().name(), GetParam().clip);
    // Choosing a clip must stay silent; the source only gets it ready.
    EXPECT_TRUE(events.played().empty());
}

INSTANTIATE_TEST_SUITE_P(, HomeDoorSoundTest,
                         ::testing::Values(ChimeCase{kNeverChosen, "chime1"}, ChimeCase{0, "chime1"},
                                           ChimeCase{1, "chime2"}, ChimeCase{2, "chime3"}, ChimeCase{3, "chime4"},
                                           ChimeCase{4, "chime5"}, ChimeCase{5, "chime6"}, ChimeCase{6, "chime7"},
                                           ChimeCase{7, "scene"}, ChimeCase{-1, "scene"}),
                         [](const auto& i) {

                                                                                    // The mark gets a name in words, since its number
                                                                                    // would look like a stored value in the test list.
                                                                                    return i.param.chime == kNeverChosen ? std::string("NeverChosen") : testnames::caseName("Chime", i.param.chime);
                         });

}  // namespace
}  // namespace game
