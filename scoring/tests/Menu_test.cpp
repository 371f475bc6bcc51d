// The main menu's totals, entries and vibration switch; the classic stage menu's unlocked buttons.
#include <cstdint>
#include <string>
#include <vector>

#include "game/tests/game_fixture.h"
#include "scoring/ScoreHyouji.h"

namespace game {
namespace {

using nlohmann::json;

// Builds the menu scene as JSON text. The left-hand names under "fields" are those Menu::describe
// registers, the right-hand ones are objects of this scene.
std::string menuScene(bool vibrationButtonShown = true) {
    json objects = json::array();
    objects.push_back({{"name", "MenuLogic"},
                       {"behaviours",
                        {{{"class", "Menu"},
                          {"fields",
                           {{"TotalLabel", "Total"}, {"s2", "s2"}, {"s3", "s3"}, {"s4", "s4"}, {"s5", "s5"},
                            {"viveON", "viveON"}}}}}}});
    objects.push_back({{"name", "Total"}, {"label", {{"text", ""}}}});
    // The entries start hidden because Menu::onStart shows entries but does not hide them; a
    // locked one stays hidden only if the scene says so.
    for (const char* n : {"s2", "s3", "s4", "s5"}) objects.push_back({{"name", n}, {"shown", false}});
    objects.push_back({{"name", "viveON"},
                       {"shown", vibrationButtonShown},
                       {"button", {{"onClick", {{{"target", "MenuLogic"}, {"call", "Menu.TappedON"}}}}}}});
    // Stays visible throughout, since no field of Menu refers to it; it is just the way to call
    // TappedOFF.
    objects.push_back({{"name", "viveOFF"},
                       {"button", {{"onClick", {{{"target", "MenuLogic"}, {"call", "Menu.TappedOFF"}}}}}}});
    return json{{"objects", objects}}.dump();
}

// Listed in the order the rows of the stage menu open them, so an expected result can be given as
// one number: the first n are shown.
const char* const kStageButtons[] = {"Stage2", "Stage22", "Stage3", "Stage32", "Stage4",
                                     "Stage5", "Stage6",  "Stage62", "Stage7", "Stage8"};

std::string stageMenuScene() {
    json fields = json::object();
    json objects = json::array();
    objects.push_back({{"name", "StageMenu"}});
    for (const char* b : kStageButtons) {
        fields[b] = b;
        objects.push_back({{"name", b}, {"shown", false}});
    }
    // Index 0 is the StageMenu object pushed before the loop. Its behaviour is added only now,
    // when the loop has filled in all the fields.
    objects[0]["behaviours"] = {{{"class", "stage"}, {"fields", fields}}};
    return json{{"objects", objects}}.dump();
}

class MenuTest : public testing::GameTest {};

struct EntryCase {
    std::int32_t point;
    int entries;  ///< s2.. shown
};

class MenuEntries : public MenuTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(MenuEntries, EntriesOpenWithThePointsTotal) {
    // Has to be stored before the load, because Menu reads "Point" once, in onStart.
    store().set("Point", GetParam().point);
    load(menuScene(), "Menu");
    frames(1);
    const char* entries[] = {"s2", "s3", "s4", "s5"};
    // Checks the hidden entries as well as the shown ones: at 6000 points two entries are due, so
    // s2 and s3 must be shown, s4 and s5 not.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(object(entries[i]).shown(), i < GetParam().entries) << entries[i];
    EXPECT_EQ(platform::LabelRef(object("Total")).text(), std::to_string(GetParam().point) + " Point");
}

// Each threshold is tried at its exact value and one point below, which would catch a greater-than
// in place of greater-or-equal.
INSTANTIATE_TEST_SUITE_P(Thresholds, MenuEntries,
                         ::testing::Values(EntryCase{0, 0}, EntryCase{-50, 0}, EntryCase{1999, 0}, EntryCase{2000, 1},
                                           EntryCase{5999, 1}, EntryCase{6000, 2}, EntryCase{11999, 2},
                                           EntryCase{12000, 3}, EntryCase{19999, 3}, EntryCase{20000, 4}),
                         [](const ::testing::TestParamInfo<EntryCase>& info) {
                             // Test names may not contain a minus sign, so -50 becomes
                             // "minus50Points".
                             const auto p = info.param.point;
                             return (p < 0 ? "minus" + std::to_string(-p) : std::to_string(p)) + "Points";
                         });

TEST_F(MenuTest, VibrationSwitchIsStoredAndShownAtTheNextVisit) {
    load(menuScene(), "Menu");
    frames(1);
    EXPECT_TRUE(object("viveON").shown());
    click("viveON");
    frames(1);
    EXPECT_FALSE(object("viveON").shown());
    EXPECT_EQ(store().get("vive"), 1);
    EXPECT_FALSE(events.of("save").empty());

    // A second load runs onStart again, so the button's state now comes from the stored 1 and not
    // from the earlier click.
    load(menuScene(), "Menu");
    frames(1);
    EXPECT_FALSE(object("viveON").shown());
    click("viveOFF");
    frames(1);
    EXPECT_TRUE(object("viveON").shown());
    EXPECT_EQ(store().get("vive"), 0);
}

// The switch differs from the entries: onStart sets it either way, so with "vive" at 0 it appears
// even if the scene hid it.
TEST_F(MenuTest, VibrationOnIsShownWhateverTheSceneHad) {
    load(menuScene(/*vibrationButtonShown=*/false), "Menu");
    frames(1);
    EXPECT_TRUE(object("viveON").shown());
}

struct UnlockCase {
    const char* name;
    std::vector<std::pair<const char*, std::int32_t>> keys;
    int buttons;  ///< how many of kStageButtons are shown, in order
};

class StageUnlocks : public MenuTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(StageUnlocks, ButtonsOfEveryUnlockedRow) {
    // Written before the load, since stage::onStart copies the keys into the unlock marks and
    // onFrame looks only at those marks.
    for (const auto& [k, v] : GetParam().keys) store().set(k, v);
    load(stageMenuScene(), "Train");
    frames(2);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(object(kStageButtons[i]).shown(), i < GetParam().buttons) << kStageButtons[i];
}

// Rows are cumulative: "Stageopen4" alone opens 1 + 2 + 2 = 5 buttons, and adding "Stageopen2"
// changes nothing. A stored 2 opens none, because the mark must equal 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, StageUnlocks,
    ::testing::Values(UnlockCase{"Nothing", {}, 0}, UnlockCase{"Stage02", {{"Stageopen2", 1}}, 1},
                      UnlockCase{"Stage03", {{"Stageopen3", 1}}, 3}, UnlockCase{"Stage04", {{"Stageopen4", 1}}, 5},
                      UnlockCase{"OnlyStage05", {{"Stageopen5", 1}}, 6}, UnlockCase{"Stage06", {{"Stageopen6", 1}}, 7},
                      UnlockCase{"Stage07", {{"Stageopen7", 1}}, 9}, UnlockCase{"Eighth", {{"Stageopen8", 1}}, 10},
                      UnlockCase{"ValueTwoUnlocksNothing", {{"Stageopen5", 2}}, 0},
                      UnlockCase{"HighestRowCounts", {{"Stageopen2", 1}, {"Stageopen4", 1}}, 5}),
    [](const ::testing::TestParamInfo<UnlockCase>& info) { return std::string(info.param.name); });

TEST_F(MenuTest, StageMenuLoadsTheStoredKeysIntoTheUnlockMarks) {
    // The marks are static and survive a scene change. onStart overwrites all of them, so a key
    // absent from the store brings its mark back to 0.
    ScoreHyouji::Stageopen3 = 1;  // left from a medal earlier in the process
    store().set("Stageopen2", 1);
    load(stageMenuScene(), "Train");
    frames(1);
    EXPECT_EQ(ScoreHyouji::Stageopen2, 1);
    EXPECT_EQ(ScoreHyouji::Stageopen3, 0);  // the store decides
}

}  // namespace
}  // namespace game
