// The ten classic stages on their real scene files: the autopilot clears each to gold
// and unlocks what the medal table says; a careless conductor is charged for exactly
// what he did; the medal table holds at its edges through real stage ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <unistd.h>
#include <string>

#include <nlohmann/json.hpp>

#include "classic/Main00.h"
#include "classic/Main1.h"
#include "classic/Main2.h"
#include "classic/Main3.h"
#include "doors/RightController.h"
#include "game/register_all.h"
#include "platform/api.h"
#include "platform/world.h"
#include "scoring/PointController.h"
#include "scoring/ScoreHyouji.h"
#include "sim/autopilot.h"
#include "sim/tests/child_process.h"

namespace {

namespace fs = std::filesystem;

/// Every score operation of a run, by what caused it ("ReduceScore by Main1.TappedButtun").
class ScoreLog : public platform::EventSink {
public:
    std::map<std::string, int> deductions;
    void event(std::string_view kind, std::span<const platform::EventField> fields) override {
        if (kind != "score") return;
        std::string op, cause;
        for (const auto& f : fields) {
            if (f.key == "op") op = std::get<std::string_view>(f.value);
            if (f.key == "cause") cause = std::get<std::string_view>(f.value);
        }
        if (op.rfind("Reduce", 0) == 0) ++deductions[op + " by " + cause];
    }
};

/// One stage as the medal table and the stage's own data see it.
struct Stage {
    const char* scene;
    const char* controller;
    int perfect;      ///< points of a careful run: one a passenger on or off, one a departure
    int silverFrom;   ///< the medal table's row
    int goldFrom;
    const char* key;  ///< the unlock it writes
    bool silverUnlocks;
};

const Stage kStages[] = {
    {"Stage01", "Main00", 59, 55, 56, "Stageopen2", true},   {"Stage02", "Main1", 57, 54, 55, "Stageopen3", true},
    {"Stage022", "Main3", 57, 54, 55, "Stageopen3", true},   {"Stage03", "Main2", 85, 82, 83, "Stageopen4", true},
    {"Stage032", "Main2", 85, 82, 83, "Stageopen4", true},   {"Stage04", "Main2", 112, 109, 110, "Stageopen5", true},
    {"Stage05", "Main2", 62, 59, 60, "Stageopen6", true},    {"Stage06", "Main1", 30, 27, 28, "Stageopen7", false},
    {"Stage062", "Main3", 30, 27, 28, "Stageopen7", false},  {"Stage07", "Main2", 82, 79, 80, "Stageopen8", false},
};

const Stage& stageNamed(std::string_view scene) {
    for (const Stage& s : kStages)
        if (scene == s.scene) return s;
    throw std::runtime_error("no such stage");
}

bool shown(platform::Engine& engine, const char* name) { return engine.world().find(name) != nullptr; }

/// A stage played in this process, with the player's buttons and the autopilot at hand.
class StageRun {
public:
    StageRun(const std::string& scene, std::uint64_t seed, fs::path sceneDir = STANDCLEAR_SCENE_DIR)
        : engine_((game::restoreProcessStartRunState(), platform::Engine::Options{std::move(sceneDir), seed})) {
        engine_.addSink(&log_);
        error_ = engine_.loadNow(scene);
    }

    platform::Engine& engine() { return engine_; }
    const std::string& loadError() const { return error_; }
    const std::map<std::string, int>& deductions() const { return log_.deductions; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    /// Runs frames until `done` holds, at most `limit`; false when it never did.
    bool until(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    void click(const char* button) {
        platform::GameObject* o = engine_.world().find(button);
        ASSERT_TRUE(o && o->button) << button << " is not on the screen";
        engine_.queueInput(platform::ObjectRef(o), platform::InputKind::Click);
        step();
    }
    void autopilot(bool on) {
        if (on && !pilot_) pilot_ = std::make_unique<sim::Autopilot>(engine_);
        if (!on) pilot_.reset();
    }
    bool cleared() const { return pilot_ && pilot_->cleared(); }
    std::string activity() const { return pilot_ ? pilot_->activity() : "off"; }

    /// The medal the result panel shows, once it has started.
    std::string medal() {
        if (shown(engine_, "Gold")) return "gold";
        if (shown(engine_, "Silver")) return "silver";
        if (shown(engine_, "No")) return "none";
        return "no panel";
    }

    /// The autopilot plays to the clear display, then the result panel comes and starts.
    bool playToResult() {
        autopilot(true);
        if (!until([&] { return cleared(); }, 60 * 60 * 30)) return false;
        autopilot(false);
        if (!until([&] { return shown(engine_, "ResultTotal"); }, 60 * 10)) return false;
        frames(2);  // the panel's behaviour starts in the frame after it shows
        return true;
    }

private:
    void step() {
        if (pilot_) pilot_->beforeFrame();
        engine_.runFrame(1.0f / 60.0f);
    }

    platform::Engine engine_;
    ScoreLog log_;
    std::string error_;
    std::unique_ptr<sim::Autopilot> pilot_;
};

// ---------------------------------------------------------------- a careful conductor

class ClassicStageAutopilot : public ::testing::TestWithParam<Stage> {};

TEST_P(ClassicStageAutopilot, ClearsEverySeedToGoldWithoutADeductionAndWritesItsUnlock) {
    const Stage& stage = GetParam();
#ifdef STANDCLEAR_SANITIZED
    const int seeds = 2;  // the sanitizer build is slow; the optimised build runs all ten
#else
    const int seeds = 10;
#endif
    // One deduction of 10 must cost the medal, or a careless conductor could still win it.
    ASSERT_GE(stage.perfect, stage.goldFrom);
    ASSERT_LT(stage.perfect - 10, stage.silverFrom);
    for (int seed = 1; seed <= seeds; ++seed) {
        StageRun run(stage.scene, static_cast<std::uint64_t>(seed * 104729));
        ASSERT_EQ(run.loadError(), "");
        ASSERT_TRUE(run.playToResult()) << stage.scene << " seed " << seed << ": stuck at " << run.activity();
        EXPECT_TRUE(run.deductions().empty()) << stage.scene << " seed " << seed << ": "
                                              << nlohmann::json(run.deductions()).dump();
        EXPECT_EQ(game::ScoreHyouji::TotalPoint, stage.perfect) << stage.scene << " seed " << seed;
        EXPECT_EQ(run.medal(), "gold") << stage.scene << " seed " << seed;
        EXPECT_EQ(run.engine().store().get(stage.key), 1) << stage.scene << " seed " << seed;
        EXPECT_TRUE(game::PointController::anzen) << stage.scene << " seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStage, ClassicStageAutopilot, ::testing::ValuesIn(kStages),
                         [](const auto& info) { return std::string(info.param.scene); });

// ---------------------------------------------------------------- a careless conductor

struct Careless {
    const char* name;
    const char* scene;
    std::uint64_t seed;
    std::function<void(StageRun&)> act;
    std::map<std::string, int> expected;  ///< op by cause: count; a count of 0 means "at least once"
};

bool standing(const char* controller) {
    std::string_view c = controller;
    float speed = c == "Main2" ? game::Main2::BackSpeed
                  : c == "Main00" ? game::Main00::BackSpeed
                  : c == "Main1" ? game::Main1::BackSpeed
                                 : game::Main3::BackSpeed;
    return speed == 0;
}

const Careless kCareless[] = {
    {"BuzzerWithTheDoorsOpen", "Stage02", 3,
     [](StageRun& r) {
         r.frames(60);
         r.click("OpenButton");
         ASSERT_TRUE(r.until([] { return game::RightController::isOpend; }, 600));
         r.click("BuzzerButton");
         r.frames(120);
         EXPECT_TRUE(standing("Main1")) << "the train must stay";
     },
     {{"ReduceScore by Main1.TappedButtun", 1}}},
    {"BuzzerWithTheDoorsAndThePlatformDoorsOpen", "Stage032", 3,
     [](StageRun& r) {
         // After the signal has cleared, so only the doors count.
         ASSERT_TRUE(r.until([&] { return shown(r.engine(), "Shinko"); }, 60 * 30));
         r.frames(2);
         r.click("OpenButton");
         ASSERT_TRUE(r.until([] { return game::RightController::isOpend; }, 600));
         r.click("BuzzerButton");
         r.frames(120);
         EXPECT_TRUE(standing("Main2"));
     },
     {{"ReduceScore by Main2.TappedButtun", 1}, {"ReduceScore5 by Main2.TappedButtun", 1}}},
    {"BuzzerAgainstTheSignal", "Stage03", 3,
     [](StageRun& r) {
         // Doors shut and lamps dark from the start; the signal clears only after 20 s.
         r.frames(120);
         ASSERT_FALSE(shown(r.engine(), "Shinko"));
         r.click("BuzzerButton");
         r.frames(120);
         EXPECT_FALSE(standing("Main2")) << "it departs all the same";
     },
     {{"ReduceScore by Main2.TappedButtun", 1}}},
    {"DoorsOpenedWhileTheTrainMoves", "Stage01", 3,
     [](StageRun& r) {
         r.frames(60);
         r.click("BuzzerButton");
         r.frames(60);
         ASSERT_FALSE(standing("Main00"));
         r.click("OpenButton");
         r.frames(60);
     },
     {{"ReduceScore by Main00.TappedOpen", 1}}},
    {"APassengerInTheDangerZoneWhileTheTrainMoves", "Stage02", 3,
     [](StageRun& r) {
         // A careful first station, then at the second: the doors close while the last
         // passenger off is still on the platform, so the waiting ones step forward as
         // the train pulls out.
         r.autopilot(true);
         ASSERT_TRUE(r.until([] { return game::Main1::Station2; }, 60 * 120));
         r.autopilot(false);
         ASSERT_TRUE(r.until([] { return standing("Main1"); }, 60 * 20));
         r.frames(30);
         r.click("OpenButton");
         ASSERT_TRUE(r.until([] { return game::RightController::isOpend; }, 600));
         r.frames(270);  // everyone getting off is past the doorway
         r.click("CloseButton");
         ASSERT_TRUE(r.until([] { return game::RightController::rightoff && game::RightController::isClosed; },
                             60 * 4));
         r.frames(2);
         ASSERT_TRUE(shown(r.engine(), "humanOut (last)")) << "the case needs the last one still on the platform";
         r.click("BuzzerButton");
         r.frames(60 * 4);
     },
     {{"ReduceScore by Humanmove1 on humanIn (frame)", 0}}},
    {"AChildLeftOnThePlatform", "Stage06", 3,
     [](StageRun& r) {
         // The doors never open at the first station; its kindergarten group gives up
         // as the train pulls away (one charge for the group).
         r.frames(60);
         r.click("BuzzerButton");
         r.frames(60 * 15);
     },
     {{"ReduceScore3 by Youtienmove1 on kidIn (frame)", 1}}},
};

class CarelessConductor : public ::testing::TestWithParam<Careless> {};

TEST_P(CarelessConductor, IsChargedExactlyForWhatHeDid) {
    const Careless& c = GetParam();
    StageRun run(c.scene, c.seed);
    ASSERT_EQ(run.loadError(), "");
    c.act(run);
    if (HasFatalFailure()) return;
    std::map<std::string, int> got = run.deductions();
    for (auto& [cause, n] : got) {
        auto it = c.expected.find(cause);
        if (it != c.expected.end() && it->second == 0 && n > 0) n = 0;  // "at least once"
    }
    EXPECT_EQ(nlohmann::json(got).dump(), nlohmann::json(c.expected).dump());
}

INSTANTIATE_TEST_SUITE_P(Cases, CarelessConductor, ::testing::ValuesIn(kCareless),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the medal table

/// A stage scene with some of its boarding adults taken out: a careful run of it earns
/// exactly `points`, and its result panel judges that score by the real table.
fs::path stageWorth(const fs::path& dir, const Stage& stage, int points) {
    std::ifstream in(fs::path(STANDCLEAR_SCENE_DIR) / (std::string(stage.scene) + ".json"));
    nlohmann::json scene = nlohmann::json::parse(in);
    int drop = stage.perfect - points;
    std::function<void(nlohmann::json&)> prune = [&](nlohmann::json& objects) {
        for (auto it = objects.begin(); it != objects.end();) {
            if (drop > 0 && (*it)["name"] == "humanIn") {
                it = objects.erase(it);
                --drop;
                continue;
            }
            if (it->contains("children")) prune((*it)["children"]);
            ++it;
        }
    };
    prune(scene["objects"]);
    EXPECT_EQ(drop, 0) << stage.scene << " has too few boarding adults to earn " << points;
    fs::create_directories(dir);
    std::ofstream(dir / (std::string(stage.scene) + ".json")) << scene.dump();
    return dir;
}

struct MedalCase {
    const char* scene;
    int points;
    const char* medal;
    bool unlocks;
};

const MedalCase kMedals[] = {
    {"Stage01", 56, "gold", true},      {"Stage01", 55, "silver", true},    {"Stage01", 54, "none", false},
    {"Stage02", 55, "gold", true},      {"Stage022", 54, "silver", true},   {"Stage02", 53, "none", false},
    {"Stage03", 83, "gold", true},      {"Stage032", 82, "silver", true},   {"Stage03", 81, "none", false},
    {"Stage04", 110, "gold", true},     {"Stage04", 109, "silver", true},   {"Stage04", 108, "none", false},
    {"Stage05", 60, "gold", true},      {"Stage05", 59, "silver", true},    {"Stage05", 58, "none", false},
    {"Stage062", 28, "gold", true},     {"Stage06", 27, "silver", false},   {"Stage062", 26, "none", false},
    {"Stage07", 80, "gold", true},      {"Stage07", 79, "silver", false},   {"Stage07", 78, "none", false},
};

class MedalTable : public ::testing::TestWithParam<MedalCase> {};

TEST_P(MedalTable, JudgesARealStageEnd) {
    const MedalCase& c = GetParam();
    const Stage& stage = stageNamed(c.scene);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info->name();
    for (char& ch : name)
        if (ch == '/') ch = '_';
    fs::path dir = fs::temp_directory_path() / ("sc_medal_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir);
    // The other scenes stay reachable, as in the game.
    for (const auto& entry : fs::directory_iterator(STANDCLEAR_SCENE_DIR))
        if (entry.path().extension() == ".json") {
            fs::create_directories(dir);
            fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
        }
    stageWorth(dir, stage, c.points);

    StageRun run(c.scene, 11, dir);
    ASSERT_EQ(run.loadError(), "");
    ASSERT_TRUE(run.playToResult()) << "stuck at " << run.activity();
    EXPECT_TRUE(run.deductions().empty()) << nlohmann::json(run.deductions()).dump();
    EXPECT_EQ(game::ScoreHyouji::TotalPoint, c.points);
    EXPECT_EQ(run.medal(), c.medal);
    EXPECT_EQ(run.engine().store().get(stage.key), c.unlocks ? 1 : 0);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, MedalTable, ::testing::ValuesIn(kMedals), [](const auto& info) {
    return std::string(info.param.scene) + "_" + std::to_string(info.param.points) + "_" + info.param.medal;
});

// ---------------------------------------------------------------- the unlock chain

TEST(ClassicUnlockChain, OneScriptOpensEveryStageFromAFreshStoreThroughTheStageMenu) {
    fs::path work = fs::temp_directory_path() / ("sc_chain_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "data");
    fs::path script = fs::path(STANDCLEAR_SCENE_DIR) / ".." / "sim" / "scripts" / "classic-unlock-chain.sim";
    simchild::SimResult r = simchild::runSim(
        work, {"--scene", "Train", "--data-dir", (work / "data").string(), "--events", "scene", script.string()}, "");
    ASSERT_EQ(r.exit, 0) << r.err;

    std::vector<std::string> expected = {"Train"};
    for (const char* s : {"Stage01", "Stage02", "Stage022", "Stage03", "Stage032", "Stage04", "Stage05", "Stage06",
                          "Stage062", "Stage07"})
        expected.insert(expected.end(), {s, "Train"});
    EXPECT_EQ(r.scenes(), expected);
    std::vector<nlohmann::json> totals = r.gets("ScoreHyouji.TotalPoint");
    ASSERT_EQ(totals.size(), 10u);
    for (std::size_t i = 0; i < totals.size(); ++i) {
        const Stage& stage = stageNamed(expected[1 + 2 * i]);
        EXPECT_GE(totals[i].get<double>(), stage.goldFrom) << stage.scene;
    }
    EXPECT_EQ(r.gets("stage.Stage8.visible"), std::vector<nlohmann::json>{true});

    nlohmann::json stored = nlohmann::json::parse(simchild::readFile(work / "data" / "settings.json"));
    for (int k = 2; k <= 8; ++k) EXPECT_EQ(stored.value("Stageopen" + std::to_string(k), 0), 1) << k;
    fs::remove_all(work);
}

}  // namespace
