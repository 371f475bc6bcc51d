// The result panel: the run's points, the lifetime total, the safety medal, classic medals and unlocks.
#include <cstdint>
#include <limits>
#include <string>

#include "game/tests/game_fixture.h"
#include "scoring/PointController.h"
#include "scoring/ScoreHyouji.h"

namespace game {
namespace {

using nlohmann::json;

/// A run scene whose end panel carries the result panel, hidden until the run is over.
std::string resultScene() {
    // The panel's fields name its own child objects, and the medals start hidden, so a medal found
    // shown later was shown by the panel.
    json objects = json::array();
    json panel = {{"name", "EndPanel"},
                  {"shown", false},
                  {"behaviours",
                   {{{"class", "ScoreHyouji"},
                     {"fields",
                      {{"Gold", "Gold"}, {"Silver", "Silver"}, {"No", "No"}, {"AnzenMedal", "AnzenMedal"},
                       {"TotalLabel", "TotalLabel"}}}}}},
                  {"children",
                   {{{"name", "TotalLabel"}, {"label", {{"text", ""}}}},
                    {{"name", "Gold"}, {"shown", false}},
                    {{"name", "Silver"}, {"shown", false}},
                    {{"name", "No"}, {"shown", false}},
                    {{"name", "AnzenMedal"}, {"shown", false}}}}};
    objects.push_back(panel);
    return json{{"objects", objects}}.dump();
}

class ScoreHyoujiTest : public testing::GameTest {
protected:
    /// Plays the end of a run in `scene` that scored `score`, with or without a fault.
    void finish(const std::string& scene, std::int32_t score, bool safe) {
        // The order matters: the scene loads with the panel hidden, the score and the fault flag
        // are set, and only then is the panel shown, so its start already sees this run's values.
        load(resultScene(), scene);
        frames(2);
        PointController::score = score;
        PointController::anzen = safe;
        object("EndPanel").show();
        frames(3);
    }
    bool shown(std::string_view name) { return object(name).shown(); }
    std::string label() { return std::string(platform::LabelRef(object("TotalLabel")).text()); }
    /// What a fresh process would read from the settings file.
    std::int32_t onDisk(std::string_view key) {
        // Opens a second store on the same file, so a value that was set but not saved does not
        // show up here.
        return platform::SettingsStore::open(dir_ / "settings.json", [](std::string_view) {}).get(key);
    }
    // Uses the same path that onDisk reads; a test that checks the disk has to call this before it
    // sets any values.
    void useFileStore() {
        engine_->setStore(platform::SettingsStore::open(dir_ / "settings.json", [](std::string_view) {}));
    }
};

// One finished run and the result expected from it.
struct MedalCase {
    const char* scene;
    std::int32_t score;
    const char* medal;      ///< "Gold", "Silver", "No", or nullptr for none
    const char* unlocks;    ///< the key set to 1, or nullptr
};

// The rows sit on both sides of each limit. In Stage01, 54 earns No, 55 Silver and 56 Gold, and
// Silver already unlocks; in Stage06 and Stage07 Silver unlocks nothing and Gold is needed.
// ZarnoStage gives no classic medal at any score listed.
const MedalCase kMedalCases[] = {
    {"Stage01", 54, "No", nullptr},        {"Stage01", 55, "Silver", "Stageopen2"},
    {"Stage01", 56, "Gold", "Stageopen2"}, {"Stage01", 300, "Gold", "Stageopen2"},
    {"Stage02", 53, "No", nullptr},        {"Stage02", 54, "Silver", "Stageopen3"},
    {"Stage022", 55, "Gold", "Stageopen3"},{"Stage03", 82, "Silver", "Stageopen4"},
    {"Stage032", 81, "No", nullptr},       {"Stage032", 83, "Gold", "Stageopen4"},
    {"Stage04", 109, "Silver", "Stageopen5"}, {"Stage04", 110, "Gold", "Stageopen5"},
    {"Stage05", 59, "Silver", "Stageopen6"},  {"Stage05", 60, "Gold", "Stageopen6"},
    {"Stage06", 27, "Silver", nullptr},    {"Stage062", 27, "Silver", nullptr},
    {"Stage06", 28, "Gold", "Stageopen7"}, {"Stage062", 28, "Gold", "Stageopen7"},
    {"Stage07", 79, "Silver", nullptr},    {"Stage07", 80, "Gold", "Stageopen8"},
    {"Stage07", -20, "No", nullptr},       {"ZarnoStage", 500, nullptr, nullptr},
    {"ZarnoStage", 56, nullptr, nullptr},
};

class MedalTest : public ScoreHyoujiTest, public ::testing::WithParamInterface<MedalCase> {};

TEST_P(MedalTest, MedalAndUnlockByStageTarget) {
    const MedalCase& c = GetParam();
    finish(c.scene, c.score, true);
    // A null medal makes the expectation false for all three names, so they must all stay hidden.
    for (const char* m : {"Gold", "Silver", "No"}) EXPECT_EQ(shown(m), c.medal && std::string(c.medal) == m) << m;
    // Checks every key from 2 to 8, so an unlock written to the wrong stage fails as well as a
    // missing one.
    for (int n = 2; n <= 8; ++n) {
        const std::string key = "Stageopen" + std::to_string(n);
        const bool expected = c.unlocks && key == c.unlocks;
        EXPECT_EQ(store().get(key), expected ? 1 : 0) << key;
    }
    if (c.unlocks) {
        // Read with no instance, which works because the unlock flag belongs to the class and not
        // to one panel.
        const auto* f = platform::Registry::global().find("ScoreHyouji")->field(c.unlocks);
        EXPECT_EQ(std::get<std::int64_t>(f->read(nullptr)), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, MedalTest, ::testing::ValuesIn(kMedalCases),
                         [](const ::testing::TestParamInfo<MedalCase>& info) {
                             // Test names may hold only letters, digits and underscores, so a
                             // score of -20 in Stage07 becomes Stage07_minus20.
                             std::string s = std::to_string(info.param.score);
                             if (s[0] == '-') s = "minus" + s.substr(1);
                             return std::string(info.param.scene) + "_" + s;
                         });

TEST_F(ScoreHyoujiTest, SafeRunAddsPointsAndOneSafetyMedalOnce) {
    store().set("Point", 1000);
    store().set("Anzen", 4);
    finish("ZarnoStage", 56, true);
    EXPECT_EQ(label(), "+56 Point");
    // TotalPoint carries this run's 56 points, not the lifetime total of 1056.
    EXPECT_FLOAT_EQ(ScoreHyouji::TotalPoint, 56.0f);
    EXPECT_TRUE(shown("AnzenMedal"));
    frames(120);  // the panel works once, when it starts
    EXPECT_EQ(store().get("Point"), 1056);
    EXPECT_EQ(store().get("Anzen"), 5);
}

TEST_F(ScoreHyoujiTest, RunWithAFaultHidesTheMedalAndKeepsAnzen) {
    store().set("Anzen", 4);
    finish("ZarnoStage", 30, false);
    EXPECT_FALSE(shown("AnzenMedal"));
    EXPECT_EQ(store().get("Anzen"), 4);
    EXPECT_EQ(store().get("Point"), 30);
}

TEST_F(ScoreHyoujiTest, PointsReachTheDiskWithOrWithoutTheSafetyMedal) {
    for (bool safe : {true, false}) {
        SCOPED_TRACE(safe ? "safe run" : "run with a fault");
        useFileStore();
        store().set("Point", 100);
        // Puts 100 on disk first, so reading 140 afterwards proves that the panel itself saved.
        store().save();
        finish("ZarnoStage", 40, safe);  // a quit on the panel: only the disk remains
        EXPECT_EQ(onDisk("Point"), 140);
        EXPECT_EQ(onDisk("Anzen"), safe ? 1 : 0);
        // Without a new file and store the second pass would still find the first pass's Anzen of
        // 1, where it expects 0.
        std::filesystem::remove(dir_ / "settings.json");
        engine_->setStore(platform::SettingsStore());
    }
}

TEST_F(ScoreHyoujiTest, NegativeRunLowersTheTotalAndKeepsThePlusSign) {
    store().set("Point", 100);
    finish("ZarnoStage", -40, false);
    // The plus sign is fixed text put before the number, so -40 reads "+-40".
    EXPECT_EQ(label(), "+-40 Point");
    EXPECT_EQ(store().get("Point"), 60);
}

TEST_F(ScoreHyoujiTest, TotalsHoldAtTheStoreLimitsInsteadOfWrapping) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // Only 10 points of room are left for a run of 56, so the sum must stop at the maximum; the
    // label still shows the full 56.
    store().set("Point", kMax - 10);
    store().set("Anzen", kMax);
    finish("ZarnoStage", 56, true);
    EXPECT_EQ(store().get("Point"), kMax);
    EXPECT_EQ(store().get("Anzen"), kMax);
    EXPECT_EQ(label(), "+56 Point");

    // The same at the lower end: 100 points are taken off with only 5 to spare.
    store().set("Point", kMin + 5);
    finish("Menu01", -100, false);
    EXPECT_EQ(store().get("Point"), kMin);
}

TEST_F(ScoreHyoujiTest, AnUnlockedStageIsWrittenAgainAndNeverTakenBack) {
    store().set("Stageopen2", 1);
    // 10 points miss the Stage01 target, and the key set earlier must survive that.
    finish("Stage01", 10, true);
    EXPECT_TRUE(shown("No"));
    EXPECT_EQ(store().get("Stageopen2"), 1);
    finish("Stage01", 60, true);
    EXPECT_EQ(store().get("Stageopen2"), 1);
}

}  // namespace
}  // namespace game
