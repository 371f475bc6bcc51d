// The whole game through `standclear sim` on the repository's scenes: from the title
// through the menus into a run and back, the menus' unlocks, the chime shop, and progress
// that survives restarts, kills and bad store files.
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "sim/tests/child_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using simchild::readFile;
using simchild::runSim;
using simchild::SimResult;
using simchild::writeFile;

/// A fresh folder per test: the data folder of the game and the runner's files.
class WholeGame : public ::testing::Test {
protected:
    void SetUp() override {
        // With SIGPIPE ignored, a write to a child that has already exited fails with an error
        // instead of ending the whole test process, which matters for a test that kills its child.
        std::signal(SIGPIPE, SIG_IGN);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterized tests carry slashes in both names, such as "Menus/Unlocks". Left in, they
        // would turn one folder name into a nested path.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps test processes that run at the same time apart. Ids are reused, so
        // a folder left by an earlier process is removed before the new one is made.
        dir_ = fs::temp_directory_path() / ("sc_whole_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Plays a complete script in one child process. A test that calls this twice with the same
    // data folder therefore checks what survives a restart.
    SimResult sim(std::vector<std::string> args, const std::string& script) {
        return runSim(dir_, std::move(args), script);
    }
    // Puts the data folder ahead of the other arguments. Tests that check the stored file or a
    // second start must go through this; the others pass their arguments to sim() directly.
    std::vector<std::string> withData(std::vector<std::string> more = {}) {
        std::vector<std::string> a = {"--data-dir", (dir_ / "data").string()};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    // Parsing runs with exceptions off, so broken text gives a discarded value for which
    // is_object() is false. A caller that cares about wholeness has to check that first.
    json storedFile() { return json::parse(readFile(dir_ / "data" / "settings.json"), nullptr, false); }

    fs::path dir_;
};

/// Plays the subway run that has just been loaded to its result panel.
const char* kPlayToResult =
    "autopilot on\n"
    "until ZarnoMain.ClearObj.visible true 216000\n"
    "autopilot off\n"
    "until ScoreHyouji.TotalLabel.visible true 600\n"
    "frames 1\n"  // the panel's behaviour starts in the frame after it shows
    "get ScoreHyouji.TotalPoint\n"
    "get PointController.anzen\n";

/// Ad shows (video or interstitial), each with the scene it was asked for in.
std::vector<std::pair<std::string, std::string>> adShows(const SimResult& r) {
    // Relies on the lines being in the order they happened: the last scene event seen names the
    // scene of an ad. The run must ask for both scene and ad events, otherwise the scene stays
    // empty or no ad is found.
    std::vector<std::pair<std::string, std::string>> out;
    std::string scene;
    for (const auto& l : r.lines) {
        if (l.value("event", "") == "scene") scene = l["name"];
        // The event name is tested first because only then is "op" looked up; operator[] on a
        // const json must not be given a key that is absent.
        if (l.value("event", "") == "ad" && (l["op"] == "show" || l["op"] == "interstitial show"))
            out.emplace_back(scene, l["op"]);
    }
    return out;
}

// ---------------------------------------------------------------- the whole flow

TEST_F(WholeGame, FromTheTitleThroughTheRunMenuIntoARunAndBackByEachEndPanelButton) {
    // Having points is what makes the title lead to the main menu instead of the explanation. The
    // total also has to be high enough for the dia2 and train3 choices made below.
    writeFile(dir_ / "data" / "settings.json", R"({"Point": 2000})");
    // The wait for ADSOK must come before the click on KudariButton, since the down line is
    // granted only when the video ad can be asked to show. The dump comes before the start button,
    // so it proves the choices were stored when made and not on leaving the menu.
    std::string script =
        "frames 2\nclick StartButton\nframes 2\n"                         // title -> main menu (it has points)
        "click SubwayRunButton\nframes 2\n"                               // -> run menu
        "until NewMenuController.ADSOK true 600\n"
        "click dia2buttun\nclick train3buttun\nclick KudariButton\nframes 1\n"
        "dump\n"
        "click StartRunButton\nframes 2\n";
    // These steps are played once per run, so every value they get appears twice in the results,
    // in the order of the runs.
    script += kPlayToResult;
    script += "click ResultMoreGamesButton\nframes 1\n"                   // a link: the panel stays
              "click ResultMenuButton\nframes 2\ndump\n"                  // -> run menu
              "click StartRunButton\nframes 2\n";
    script += kPlayToResult;
    script += "click ResultExitButton\nframes 130\ndump\n";               // -> run menu, 2 s later
    SimResult r = sim(withData({"--events", "scene,ad,url,click"}), script);
    ASSERT_EQ(r.exit, 0) << r.err;

    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"Start", "Menu", "Menu01", "ZarnoStage", "Menu01", "ZarnoStage",
                                                    "Menu01"}));
    auto dumps = r.dumps();
    // Stops here when a dump is absent, because the checks below index the list directly.
    ASSERT_EQ(dumps.size(), 3u);
    // The choices, each stored at once; the down line for the one video ad.
    EXPECT_EQ(dumps[0]["store"]["dia"], 2);
    EXPECT_EQ(dumps[0]["store"]["train"], 3);
    EXPECT_EQ(dumps[0]["store"]["kudari"], 1);

    // Each run's points are added once, and a safe run counts one medal.
    auto totals = r.gets("ScoreHyouji.TotalPoint");
    // Whether a run was safe is left open: the medal count below is worked out from what each run
    // reported, so the test does not depend on how well the autopilot plays.
    auto safe = r.gets("PointController.anzen");
    ASSERT_EQ(totals.size(), 2u);
    ASSERT_EQ(safe.size(), 2u);
    EXPECT_GT(totals[0].get<double>(), 0);
    // The total comes as a floating-point number and is cut to a whole one before adding. With
    // totals of 350 and 410, the store must hold 2350 after the first run and 2760 after the
    // second; points added twice or not at all would break the equality.
    const int first = 2000 + static_cast<int>(totals[0].get<double>());
    const int second = first + static_cast<int>(totals[1].get<double>());
    EXPECT_EQ(dumps[1]["store"]["Point"], first);
    EXPECT_EQ(dumps[2]["store"]["Point"], second);
    EXPECT_EQ(dumps[2]["store"]["Anzen"], (safe[0].get<bool>() ? 1 : 0) + (safe[1].get<bool>() ? 1 : 0));
    // Read after the process has ended, so this checks the file on disk and not just the store in
    // the game's memory.
    EXPECT_EQ(storedFile()["Point"], second);  // the run menu saved it

    // The link opened a page and left the panel where it was.
    EXPECT_EQ(r.events("url").size(), 1u);

    // Ads: one video ad for the down line, one ad on each way out of a run; none else.
    EXPECT_EQ(adShows(r), (std::vector<std::pair<std::string, std::string>>{
                              {"Menu01", "show"}, {"ZarnoStage", "interstitial show"},
                              {"ZarnoStage", "interstitial show"}}));

    // No scene change waits for an ad: each takes effect at the start of the frame after
    // the one its button was pressed in.
    std::map<std::string, std::set<std::int64_t>> clickedAt;
    // A set of frames is kept per button because StartRunButton is pressed twice, once for each
    // run.
    for (const auto& l : r.lines)
        if (l.value("event", "") == "click") clickedAt[l["object"]].insert(l["frame"].get<std::int64_t>());
    // Only scenes entered by one button, and without a delay, are listed. Menu01 is also reached
    // from the result panel, where ResultExitButton takes 2 s, so the one-frame rule is not
    // checked for it.
    const std::map<std::string, std::string> leadsTo = {
        {"Menu", "StartButton"}, {"ZarnoStage", "StartRunButton"}};
    for (const auto& l : r.events("scene")) {
        auto button = leadsTo.find(l["name"]);
        if (button == leadsTo.end()) continue;
        // A scene event in frame 41 needs a click on its button in frame 40. A button that was
        // never clicked gets an empty set here, so the check fails with a count of 0.
        EXPECT_EQ(clickedAt[button->second].count(l["frame"].get<std::int64_t>() - 1), 1u) << l.dump();
    }
}

TEST_F(WholeGame, AFreshStoreStartsWithTheGuideAndAfterOneRunTheNextStartGoesToTheMenu) {
    // The data folder is still empty, so this run has neither points nor choices stored. The way
    // back to the run menu at the end matters, as that menu saves the points.
    std::string script = "frames 2\nclick StartButton\nframes 2\n"      // no points: the game explanation
                         "click ModoruButton\nframes 2\n"                // skip it: the main menu
                         "click SubwayRunButton\nframes 2\n"
                         "click StartRunButton\nframes 2\n";
    script += kPlayToResult;
    script += "click ResultMenuButton\nframes 2\n";
    SimResult first = sim(withData({"--events", "scene"}), script);
    ASSERT_EQ(first.exit, 0) << first.err;
    EXPECT_EQ(first.scenes(), (std::vector<std::string>{"Start", "gameinfo", "Menu", "Menu01", "ZarnoStage", "Menu01"}));
    const int points = static_cast<int>(first.gets("ScoreHyouji.TotalPoint").at(0).get<double>());
    // The second half needs this: with a total of 0 the title would lead to the explanation again
    // and the restart would prove nothing.
    ASSERT_NE(points, 0);

    // A new process on the same data folder, so the points can only come from the file the first
    // one left.
    SimResult second = sim(withData({"--events", "scene"}), "frames 2\nclick StartButton\nframes 2\ndump\n");
    ASSERT_EQ(second.exit, 0) << second.err;
    EXPECT_EQ(second.scenes(), (std::vector<std::string>{"Start", "Menu"}));
    EXPECT_EQ(second.dumps().at(0)["store"]["Point"], points);
}

TEST_F(WholeGame, TheVideoGuidePlaysSixClipsEachEndingBeforeItsNextButtonThenTheMenu) {
    std::string script = "frames 2\n";
    // Each round waits up to 3600 frames for its button and then presses it: round 1 waits for
    // movie.buttun1 and clicks buttun1. The sixth click is the one that leads to the menu.
    for (int n = 1; n <= 6; ++n)
        script += "until movie.buttun" + std::to_string(n) + ".visible true 3600\nclick buttun" + std::to_string(n) +
                  "\nframes 2\n";
    SimResult r = sim({"--scene", "gameinfo", "--events", "scene,video"}, script);
    ASSERT_EQ(r.exit, 0) << r.err;
    std::vector<std::string> ended;
    for (const auto& e : r.events("video"))
        if (e["op"] == "end") ended.push_back(e["clip"]);
    // Comparing the full list checks the order too, and that no clip ended twice or was left
    // without an end event.
    EXPECT_EQ(ended, (std::vector<std::string>{"guide1", "guide2", "guide3", "guide4", "guide5", "guide6"}));
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"gameinfo", "Menu"}));
}

// ---------------------------------------------------------------- unlocks in the real menus

struct UnlockCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* scene;
    // Each entry has the form Key=value and is passed with a --store of its own. An empty list
    // starts from a store without presets.
    std::vector<std::string> store;     ///< --store presets
    const char* cls;                    ///< the class whose fields name the buttons
    // Every one of these is asked for, so a button that shows too early is noticed as well as one
    // that fails to show.
    std::vector<std::string> buttons;   ///< every button of the table
    std::set<std::string> shown;        ///< those that must show
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages;
// without it, it would fall back to dumping the struct's bytes.
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

// These lists must stay above kUnlocks, which copies them while it is being built. Objects in one
// source file are initialized in the order they are defined.
const std::vector<std::string> kRunMenuButtons = {"train2buttun", "dia2buttun", "train3buttun", "dia3buttun",
                                                  "train4buttun", "dia4buttun", "train5buttun", "dia5buttun"};
const std::vector<std::string> kMainEntries = {"s2", "s3", "s4", "s5"};
const std::vector<std::string> kStages = {"Stage2", "Stage22", "Stage3", "Stage32", "Stage4",
                                          "Stage5", "Stage6",  "Stage62", "Stage7", "Stage8"};

// Cases sit on both sides of a limit where they can: 499 points open nothing in the run menu and
// 500 open train2buttun; 1999 open nothing in the main menu and 2000 open s2. In the classic menu
// one key is enough to open the stages before it: Stageopen5=1 alone shows Stage2 through Stage5.
// The value must be exactly 1, so Stageopen4=2 opens none.
const UnlockCase kUnlocks[] = {
    {"RunMenu499", "Menu01", {"Point=499"}, "NewMenuController", kRunMenuButtons, {}},
    {"RunMenu500", "Menu01", {"Point=500"}, "NewMenuController", kRunMenuButtons, {"train2buttun"}},
    {"RunMenu1000", "Menu01", {"Point=1000"}, "NewMenuController", kRunMenuButtons, {"train2buttun", "dia2buttun"}},
    {"RunMenu3999", "Menu01", {"Point=3999"}, "NewMenuController", kRunMenuButtons,
     {"train2buttun", "dia2buttun", "train3buttun"}},
    {"RunMenu8000", "Menu01", {"Point=8000"}, "NewMenuController", kRunMenuButtons,
     {"train2buttun", "dia2buttun", "train3buttun", "dia3buttun", "train4buttun", "dia4buttun"}},
    {"RunMenu12000", "Menu01", {"Point=12000"}, "NewMenuController", kRunMenuButtons,
     {kRunMenuButtons.begin(), kRunMenuButtons.end()}},
    {"RunMenuNegative", "Menu01", {"Point=-50"}, "NewMenuController", kRunMenuButtons, {}},
    {"MainMenu1999", "Menu", {"Point=1999"}, "Menu", kMainEntries, {}},
    {"MainMenu2000", "Menu", {"Point=2000"}, "Menu", kMainEntries, {"s2"}},
    {"MainMenu12000", "Menu", {"Point=12000"}, "Menu", kMainEntries, {"s2", "s3", "s4"}},
    {"MainMenu20000", "Menu", {"Point=20000"}, "Menu", kMainEntries, {"s2", "s3", "s4", "s5"}},
    {"ClassicNone", "Train", {}, "stage", kStages, {}},
    {"ClassicSilverOnStage01", "Train", {"Stageopen2=1"}, "stage", kStages, {"Stage2"}},
    {"ClassicOnlyStageopen5", "Train", {"Stageopen5=1"}, "stage", kStages,
     {"Stage2", "Stage22", "Stage3", "Stage32", "Stage4", "Stage5"}},
    {"ClassicKeyOtherThanOne", "Train", {"Stageopen4=2"}, "stage", kStages, {}},
    {"ClassicGoldOnStage07", "Train", {"Stageopen8=1"}, "stage", kStages, {kStages.begin(), kStages.end()}},
};

// WholeGame supplies the folder and the runner, and WithParamInterface adds GetParam(). The
// fixtures for the chimes, the ad answers and the unreadable stores are built the same way.
class Unlocks : public WholeGame, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlocks, ShowExactlyTheButtonsTheTotalsOpen) {
    const UnlockCase& c = GetParam();
    std::vector<std::string> args = {"--scene", c.scene, "--events", "scene"};
    for (const auto& s : c.store) {
        args.push_back("--store");
        args.push_back(s);
    }
    std::string script = "frames 2\n";
    // Produces one question per button, for example "get stage.Stage2.visible", and the same text
    // is the key for finding the answer below.
    for (const auto& b : c.buttons) script += std::string("get ") + c.cls + "." + b + ".visible\n";
    SimResult r = sim(args, script);
    ASSERT_EQ(r.exit, 0) << r.err;
    std::set<std::string> shown;
    for (const auto& b : c.buttons) {
        auto v = r.gets(std::string(c.cls) + "." + b + ".visible");
        // Exactly one answer is required, so a question that got no reply cannot pass for a hidden
        // button.
        ASSERT_EQ(v.size(), 1u) << b;
        // Only a JSON true counts as shown; null or a number compares unequal to it.
        if (v[0] == true) shown.insert(b);
    }
    EXPECT_EQ(shown, c.shown);
}

// The last argument names each test after its case; by default GoogleTest would number them.
INSTANTIATE_TEST_SUITE_P(Menus, Unlocks, ::testing::ValuesIn(kUnlocks),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the chime shop

struct ChimeCase {
    const char* name;
    int medals;
    // Also decides which of the two panels must appear, what is paid and which chime number is
    // stored.
    bool bought;
    const char* heard;  ///< the platform-door chime at the first opening of the next run
};

void PrintTo(const ChimeCase& c, std::ostream* os) { *os << c.name; }

// The two cases lie on either side of the price of 5 medals: 5 are enough and leave 0, while 4 are
// too few and stay 4.
const ChimeCase kChimes[] = {
    {"FiveMedalsBuyChimeThree", 5, true, "home_chime3"},
    {"FourMedalsAreTooFew", 4, false, "home_chime0"},
};

class ChimeShop : public WholeGame, public ::testing::WithParamInterface<ChimeCase> {};

TEST_P(ChimeShop, ABoughtChimeIsHeardAtThePlatformDoorsOfTheNextRun) {
    const ChimeCase& c = GetParam();
    // Both cases play the same steps, PayButton included, so the case with too few medals also
    // proves that pressing it neither takes medals nor changes the chime.
    std::string script =
        "frames 2\nclick ChimeShopButton\nframes 1\nget NewMenuController.AnzenPoint.text\n"
        "click Chime3Button\nframes 1\nclick ShopOkButton\nframes 1\n"
        "get NewMenuController.soundkakuninobj.visible\nget NewMenuController.soundKanenaiobj.visible\n"
        "click PayButton\nframes 1\nclick ShopBackButton\nframes 1\ndump\n"
        "click StartRunButton\nframes 2\n"
        "autopilot on\nuntil RightController.Startopen true 30000\n";
    SimResult r = sim(withData({"--scene", "Menu01", "--store", "Anzen=" + std::to_string(c.medals), "--events",
                                "scene,sound,click"}),
                      script);
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.gets("NewMenuController.AnzenPoint.text").at(0), std::to_string(c.medals));
    EXPECT_EQ(r.gets("NewMenuController.soundkakuninobj.visible").at(0), c.bought);
    // Together with the line above, this demands that exactly one of the two panels shows.
    EXPECT_EQ(r.gets("NewMenuController.soundKanenaiobj.visible").at(0), !c.bought);
    const json store = r.dumps().at(0)["store"];
    // An absent key reads as 0, so a store that never had a chime written passes the case in which
    // nothing is bought.
    EXPECT_EQ(store.value("HomeChime", 0), c.bought ? 3 : 0);
    EXPECT_EQ(store.value("Anzen", 0), c.bought ? c.medals - 5 : c.medals);

    std::vector<std::string> chimes;
    // Chimes played in the shop are left out: sounds count only after the scene has changed to
    // ZarnoStage.
    bool inRun = false;
    for (const auto& l : r.lines) {
        if (l.value("event", "") == "scene") inRun = l["name"] == "ZarnoStage";
        if (inRun && l.value("event", "") == "sound" && l["op"] == "play" && l["source"] == "OpenObj")
            chimes.push_back(l["clip"]);
    }
    ASSERT_FALSE(chimes.empty());
    // The script ends as soon as Startopen turns true, so the last chime recorded belongs to that
    // opening. The assertion before it is needed because back() on an empty vector is undefined.
    EXPECT_EQ(chimes.back(), c.heard);
}

INSTANTIATE_TEST_SUITE_P(Medals, ChimeShop, ::testing::ValuesIn(kChimes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the ad stand-in's answers

struct AdCase {
    const char* name;
    std::vector<std::string> device;  ///< --device settings
    // True also when showing fails: the grant follows from asking for the ad, not from its
    // success.
    bool downLine;                    ///< the down line was granted
    const char* logged;               ///< a log line that must come, or empty
};

void PrintTo(const AdCase& c, std::ostream* os) { *os << c.name; }

// A failed load and a failed show differ in their outcome: the first refuses the down line, the
// second grants it, and both must log an error.
const AdCase kAds[] = {
    {"Ready", {}, true, ""},
    {"NotReadyYet", {"ads.video.delay=3600"}, false, ""},
    {"LoadFails", {"ads.video.fill=false"}, false, "Error loading Ad Unit: standclear-rewarded"},
    {"ShowFailsAfterTheReward", {"ads.video.showFails=true"}, true, "Error showing Ad Unit standclear-rewarded"},
};

class DownLineAd : public WholeGame, public ::testing::WithParamInterface<AdCase> {};

TEST_P(DownLineAd, GrantsTheDownLineWhenTheAdIsAskedToShowAndNeverHoldsTheStart) {
    const AdCase& c = GetParam();
    // From the title, which starts the ad service.
    std::vector<std::string> args = {"--store", "Point=1", "--events", "scene,log"};
    for (const auto& d : c.device) {
        args.push_back("--device");
        args.push_back(d);
    }
    // The 90 frames give the ad time to load before it is asked for. The 600 frames after the
    // click let a late answer arrive, so the dump shows the final state and not just the first
    // reaction.
    SimResult r = sim(args,
                      "frames 2\nclick StartButton\nframes 2\nclick SubwayRunButton\n"
                      "frames 90\nclick KudariButton\nframes 1\nget NewMenuController.CMno.visible\n"
                      "frames 600\ndump\nclick StartRunButton\nframes 2\n");
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.gets("NewMenuController.CMno.visible").at(0), !c.downLine);
    // A refusal must be stored as 0; an absent key would read as null and not equal it.
    EXPECT_EQ(r.dumps().at(0)["store"]["kudari"], c.downLine ? 1 : 0);
    // The same for every case, so the run has to start whatever the ad did.
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"Start", "Menu", "Menu01", "ZarnoStage"}));
    if (*c.logged) {
        bool found = false;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test
        // and the message may go on with details.
        for (const auto& l : r.events("log")) found = found || l["line"].get<std::string>().rfind(c.logged, 0) == 0;
        EXPECT_TRUE(found) << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, DownLineAd, ::testing::ValuesIn(kAds),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- kills and bad stores

TEST_F(WholeGame, AKillAtAnyMomentOfTheRunEndNeverLosesOrCorruptsWhatWasSaved) {
    // Point and Anzen may grow during the run, while the other three keys must come through
    // unchanged. All values differ from 0, so a store that was reset cannot look like a kept one.
    const json before = {{"Point", 5000}, {"Anzen", 7}, {"HomeChime", 2}, {"vive", 1}, {"Stageopen2", 1}};
    // The fixed seed repeats the same choices on each run with the same standard library. Where a
    // kill lands inside a frame still depends on the machine's timing.
    std::mt19937 chance(20260101);
    for (int trial = 0; trial < 16; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Written anew for each trial, since the one before may have saved more points.
        writeFile(dir_ / "data" / "settings.json", before.dump());
        {
            simchild::LiveSim game(withData({"--scene", "ZarnoStage", "--events", "save"}));
            game.send("autopilot on\nuntil ZarnoMain.ClearObj.visible true 216000\nautopilot off\n");
            // The random frames are counted from the clear display, so the game must have reached
            // it before they are sent.
            ASSERT_TRUE(game.waitFor("until"));
            // From the clear display through the result panel (its save) to the way out
            // and the run menu's saves: stop between two frames, or somewhere inside one.
            const int at = std::uniform_int_distribution<int>(0, 320)(chance);
            std::string lines;
            // The click is placed at index 200, so it is sent only when the draw is 201 or more: a
            // draw of 200 gives 200 plain frames on the result panel, and 201 adds the click and
            // its frame.
            for (int f = 0; f < at; ++f) lines += f == 200 ? "click ResultMenuButton\nframes 1\n" : "frames 1\n";
            // In even trials the reply to "get" proves that all frames sent are done, so the kill
            // finds the game between two frames. Odd trials wait for no reply and kill after 0 to
            // 3000 microseconds, while the frames may still be running.
            if (trial % 2 == 0) {
                game.send(lines + "get PointController.score\n");
                ASSERT_TRUE(game.waitFor("get"));
            } else {
                game.send(lines + "frames 1000\n");
                ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 3000)(chance)));
            }
            // Ends the process before the file is read, so nothing can write to it during the
            // checks.
            game.kill();
        }
        const json after = storedFile();
        ASSERT_TRUE(after.is_object()) << "the store file is not whole: " << readFile(dir_ / "data" / "settings.json");
        for (const auto& [key, value] : after.items()) EXPECT_TRUE(value.is_number_integer()) << key;
        // A lower bound, because the kill may come before or after the run's points are saved.
        // Both outcomes are right; less than 5000 would mean that saved points were lost.
        EXPECT_GE(after.value("Point", 0), 5000);
        EXPECT_GE(after.value("Anzen", 0), 7);
        // The default of -1 makes a lost key fail here, where 0 could be mistaken for a stored
        // value.
        EXPECT_EQ(after.value("HomeChime", -1), 2);
        EXPECT_EQ(after.value("vive", -1), 1);
        EXPECT_EQ(after.value("Stageopen2", -1), 1);

        // The next start reads it without a complaint.
        SimResult next = sim(withData({"--events", "log"}), "frames 1\ndump\n");
        ASSERT_EQ(next.exit, 0) << next.err;
        for (const auto& l : next.events("log"))
            EXPECT_EQ(l["line"].get<std::string>().find("unusable"), std::string::npos) << l["line"];
        // What the game loads must equal the file exactly, so whatever the kill left in the data
        // folder must not change the store.
        EXPECT_EQ(next.dumps().at(0)["store"], after);
    }
}

struct BadStoreCase {
    const char* name;
    // Written to the file as it stands and later compared with the copy set aside.
    const char* text;
};

void PrintTo(const BadStoreCase& c, std::ostream* os) { *os << c.name; }

// Each case fails at a different step: the first two are not JSON, the third is valid JSON but not
// an object, and the fourth is an object whose number does not fit in 32 bits. The split after
// "\x7f" is needed because E is a hex digit and would otherwise be read as part of the escape.
const BadStoreCase kBadStores[] = {
    {"Truncated", R"({"Point": 1200, "Anz)"},
    {"Garbage", "\x7f" "ELF\x02\x01 not a store"},
    {"NotAnObject", "[1, 2, 3]"},
    {"ValueTooLarge", R"({"Point": 99999999999})"},
};

class BadStore : public WholeGame, public ::testing::WithParamInterface<BadStoreCase> {};

TEST_P(BadStore, GivesAWarningAFreshStartAndKeepsTheBadFileAside) {
    const BadStoreCase& c = GetParam();
    writeFile(dir_ / "data" / "settings.json", c.text);
    SimResult r = sim(withData({"--events", "log,scene"}), "frames 2\nclick StartButton\nframes 2\ndump\n");
    ASSERT_EQ(r.exit, 0) << r.err;
    bool warned = false;
    for (const auto& l : r.events("log"))
        warned = warned || l["line"].get<std::string>().find("is unusable") != std::string::npos;
    EXPECT_TRUE(warned) << r.out;
    // A fresh start: no points, so the title leads to the game explanation.
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"Start", "gameinfo"}));
    // Nothing may be taken over from the file, not even in part: the truncated text contains a
    // readable Point of 1200, and it must not appear here.
    EXPECT_EQ(r.dumps().at(0)["store"], json::object());
    std::vector<fs::path> aside;
    // Only the start of the name is compared, as the rest varies. Exactly one such file must
    // exist, so the file is set aside once.
    for (const auto& f : fs::directory_iterator(dir_ / "data"))
        if (f.path().filename().string().rfind("settings.json.corrupt-", 0) == 0) aside.push_back(f.path());
    ASSERT_EQ(aside.size(), 1u);
    // The copy must match the original text in full, which shows that it was neither rewritten nor
    // shortened.
    EXPECT_EQ(readFile(aside[0]), c.text);
}

INSTANTIATE_TEST_SUITE_P(Files, BadStore, ::testing::ValuesIn(kBadStores),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
