// The real game killed (SIGKILL) at random moments around its own saves: the run's end and
// its result panel, a chime purchase, the run menu's unlocked choices, the vibration
// switch. Whatever was saved before the kill reads back, and the file is never half-written.
//
// Each case first plays its script whole, to learn the saves it makes in order (the game is
// deterministic for a seed). A killed run must leave the file holding one of those saves,
// never an older one than the last save it reported before the kill.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <random>
#include <string>
#include <vector>

#include "sim/tests/child_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using simchild::readFile;
using simchild::writeFile;

#ifdef STANDCLEAR_SANITIZED
constexpr int kTrials = 6;
#else
constexpr int kTrials = 30;
#endif

struct KillCase {
    const char* name;
    const char* scene;
    const char* before;   ///< the store file the game starts from
    std::string script;
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

std::string chimePurchases() {
    std::string s = "frames 2\n";
    for (int chime : {1, 4, 2, 6, 3})
        s += "click ChimeShopButton\nframes 1\nclick Chime" + std::to_string(chime) +
             "Button\nframes 1\nclick ShopOkButton\nframes 1\nclick PayButton\nframes 1\n";
    return s;
}

const KillCase kCases[] = {
    {"RunEndAndResultPanel", "ZarnoStage", R"({"Point": 5000, "Anzen": 7, "HomeChime": 2, "vive": 1, "Stageopen2": 1})",
     "autopilot on\nuntil ZarnoMain.ClearObj.visible true 216000\nautopilot off\n"
     "until ScoreHyouji.TotalLabel.visible true 600\nframes 2\nclick ResultMenuButton\nframes 4\n"},
    {"ChimePurchases", "Menu01", R"({"Point": 900, "Anzen": 40, "HomeChime": 0})", chimePurchases()},
    {"UnlockedChoices", "Menu01", R"({"Point": 12000, "Anzen": 3})",
     "frames 2\nuntil NewMenuController.ADSOK true 600\n"
     "click dia2buttun\nframes 1\nclick train3buttun\nframes 1\nclick dia5buttun\nframes 1\n"
     "click train5buttun\nframes 1\nclick KudariButton\nframes 3\nclick dia4buttun\nframes 1\n"
     "click NoboriButton\nframes 1\nclick train2buttun\nframes 1\n"},
    {"VibrationSwitch", "Menu", R"({"Point": 2500, "vive": 0})",
     "frames 2\nclick viveON\nframes 1\nclick viveOFF\nframes 1\nclick viveON\nframes 1\nclick viveOFF\nframes 1\n"
     "click viveON\nframes 1\n"},
};

class KilledSaves : public ::testing::TestWithParam<KillCase> {
protected:
    void SetUp() override {
        std::signal(SIGPIPE, SIG_IGN);
        dir_ = fs::temp_directory_path() / ("sc_kill_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<std::string> args() const {
        return {"--data-dir", (dir_ / "data").string(), "--scene", GetParam().scene, "--events", "save"};
    }
    void startFrom(const char* before) {
        for (const auto& f : fs::directory_iterator(dir_ / "data")) fs::remove_all(f.path());
        writeFile(dir_ / "data" / "settings.json", before);
    }

    fs::path dir_;
};

TEST_P(KilledSaves, EveryValueSavedBeforeTheKillReadsBackFromAWholeFile) {
    const KillCase& c = GetParam();

    // The saves the script makes, in order, with the file as it was before them first.
    startFrom(c.before);
    simchild::SimResult whole = simchild::runSim(dir_, args(), c.script);
    ASSERT_EQ(whole.exit, 0) << whole.err;
    std::vector<json> states = {json::parse(c.before)};
    for (const auto& e : whole.events("save")) states.push_back(e["store"]);
    ASSERT_GE(states.size(), 3u) << "the script makes saves to kill around";
    EXPECT_EQ(json::parse(readFile(dir_ / "data" / "settings.json")), states.back());

    std::mt19937 chance(std::hash<std::string>{}(c.name));
    int kills = 0, leftBehind = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        startFrom(c.before);
        // Kill after the game has reported `seen` saves, a random moment later: between two
        // saves, or inside one (the temp file written, flushed or renamed).
        const int seen = std::uniform_int_distribution<int>(0, static_cast<int>(states.size()) - 2)(chance);
        const int pauseMicros = std::uniform_int_distribution<int>(0, 4000)(chance);
        {
            simchild::LiveSim game(args());
            game.send(c.script);
            for (int s = 0; s < seen; ++s) ASSERT_TRUE(game.waitFor("store")) << "save " << s + 1 << " never came";
            ::usleep(static_cast<useconds_t>(pauseMicros));
            game.kill();
            ++kills;
        }

        const std::string text = readFile(dir_ / "data" / "settings.json");
        const json after = json::parse(text, nullptr, false);
        ASSERT_TRUE(after.is_object()) << "the store file is not whole: " << text;
        std::size_t at = states.size();
        for (std::size_t i = 0; i < states.size(); ++i)
            if (states[i] == after) at = i;
        ASSERT_LT(at, states.size()) << "the file holds no state the game saved: " << text;
        EXPECT_GE(at, static_cast<std::size_t>(seen)) << "a save reported before the kill was lost: " << text;
        for (const auto& f : fs::directory_iterator(dir_ / "data"))
            leftBehind += f.path().filename().string().find(".tmp-") != std::string::npos ? 1 : 0;

        // The game's own reader takes it without a complaint, and clears what the kill left.
        if (trial % 3 == 0) {
            simchild::SimResult next = simchild::runSim(
                dir_, {"--data-dir", (dir_ / "data").string(), "--scene", "Start", "--events", "log"}, "dump\n");
            ASSERT_EQ(next.exit, 0) << next.err;
            for (const auto& l : next.events("log")) ADD_FAILURE() << l["line"];
            EXPECT_EQ(next.dumps().at(0)["store"], after);
            for (const auto& f : fs::directory_iterator(dir_ / "data"))
                EXPECT_EQ(f.path().filename().string().find(".tmp-"), std::string::npos) << f.path();
        }
    }
    RecordProperty("kills", kills);
    std::printf("%s: %d kills survived over %zu saves (%d left a temp file behind)\n", c.name, kills,
                states.size() - 1, leftBehind);
}

INSTANTIATE_TEST_SUITE_P(AroundSaves, KilledSaves, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
