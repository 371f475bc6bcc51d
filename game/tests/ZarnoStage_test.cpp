// The subway run scene as a player meets it: its wiring, and a careless conductor's
// deductions, pressing the scene's own buttons.
#include <array>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "doors/HomedorrRnew.h"
#include "doors/RightController.h"
#include "game/tests/game_fixture.h"
#include "passengers/Human1.h"
#include "run/ZarnoMain.h"
#include "scoring/PointController.h"
#include "signals/NewSignal.h"
#include "sim/autopilot.h"
#include "sim/runner.h"

namespace game {
namespace {

class ZarnoStageTest : public testing::GameTest {
protected:
    void start(int dia = 1, int train = 1, int kudari = 0) {
        store().set("dia", dia);
        store().set("train", train);
        store().set("kudari", kudari);
        loadRepoScene("ZarnoStage");
        events.clear();
        frames(1);
        main = on<ZarnoMain>("ZarnoMain");
        // No alarm unless a test asks for one.
        main->hijyoukakuritu = 60;
    }
    /// Lets the careful autopilot work the stop until everything is ready for the buzzer.
    void workTheStopUntilReady() {
        sim::Autopilot pilot(*engine_);
        pilot.departs = false;
        for (int i = 0; i < 60 * 120 && pilot.activity() != "ready"; ++i) {
            pilot.beforeFrame();
            frames(1);
        }
        ASSERT_EQ(pilot.activity(), "ready");
    }
    std::vector<std::string> deductions() {
        std::vector<std::string> out;
        for (const auto& e : events.of("score"))
            if (std::string(e.fields["op"]).rfind("Reduce", 0) == 0) out.push_back(e.fields["op"]);
        return out;
    }
    ZarnoMain* main = nullptr;
};

TEST_F(ZarnoStageTest, EveryBehaviourHasTheSceneObjectsItReaches) {
    start();
    // Fields the logic never reads, or reads only in the classic stages.
    const std::set<std::string> unused = {"RightController.sound1", "RightController.HomedoorR",
                                          "RightController.HomedoorL", "DoorSound.Homedoorsound1"};
    int checked = 0;
    for (auto* b : engine_->world().behaviours()) {
        for (const auto& f : b->classInfo().fields) {
            if (f.role != platform::FieldRole::Scene) continue;
            if (!platform::isObjectKind(f.kind) && !platform::isAssetKind(f.kind)) continue;
            std::string name = b->classInfo().name + "." + f.name;
            if (unused.count(name)) continue;
            platform::Value v = f.read(b);
            bool set = platform::isObjectKind(f.kind) ? static_cast<bool>(std::get<platform::ObjectRef>(v))
                                                      : std::get<std::uint32_t>(v) != 0;
            EXPECT_TRUE(set) << name << " on " << b->gameObject().name() << " is empty";
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_TRUE(object("scoreLabel").behaviour<PointController>());
    EXPECT_TRUE(platform::findObject("Home"));
}

// Found by fuzzing: a scenery field naming an object that is hidden every frame made the
// controller spawn a platform of passengers every frame. Such a reference is refused.
TEST_F(ZarnoStageTest, ASceneryFieldTakesOnlyASceneryInTheFileAndFromAScript) {
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(std::filesystem::path(STANDCLEAR_SCENE_DIR) / "ZarnoStage.json"));
    bool changed = false;
    std::function<void(nlohmann::json&)> misread = [&](nlohmann::json& list) {
        for (auto& o : list) {
            if (o.contains("behaviours"))
                for (auto& b : o["behaviours"])
                    if (b["class"] == "ZarnoMain") {
                        b["fields"]["Back02"] = "Cam2";  // a camera, no scenery
                        changed = true;
                    }
            if (o.contains("children")) misread(o["children"]);
        }
    };
    misread(scene["objects"]);
    ASSERT_TRUE(changed);
    scene.erase("scene");  // the same file under a name of its own
    std::ofstream(dir_ / "ZarnoMisread.json") << scene.dump();
    const std::string error = engine_->loadNow("ZarnoMisread");
    EXPECT_NE(error.find(R"(behaviour ZarnoMain, field "Back02": object "Cam2" must be tagged "Scenery")"),
              std::string::npos)
        << error;
    EXPECT_EQ(engine_->activeScene(), "");

    // The file as it is, and a script that points the field elsewhere.
    start();
    std::ostringstream out, err;
    sim::Runner runner(*engine_, out, err);
    EXPECT_NE(runner.execute("set ZarnoMain.Back02 Cam2").find(R"(takes an object tagged "Scenery")"), std::string::npos);
    EXPECT_EQ(runner.execute("set ZarnoMain.Back02 Back03"), "");
    EXPECT_EQ(main->Back02, object("Back03"));
}

TEST_F(ZarnoStageTest, PassengersWaitAtTheClosedPlatformDoorThenBoard) {
    start(2);
    frames(120);
    EXPECT_EQ(PointController::konzatsu, 0);
    EXPECT_FALSE(Human1::homedoorhasami);  // waiting passengers stay out of the doorway
    click("OpenButton");
    frames(60 * 20);
    EXPECT_GE(PointController::konzatsu, 30);
    EXPECT_GE(PointController::score, 30);
}

TEST_F(ZarnoStageTest, ACarelessConductorIsChargedForEachUnsafeAct) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> charged;
        const char* notice;  ///< what the player sees of it, the first time as every time
    };
    const Case cases[] = {
        {"buzzer before the departure time", [this] { click("BuzzerButton"); frames(1); },
         {"ReduceScore6"}, "Genten2Text"},
        {"buzzer while the doors close",
         [this] {
             click("OpenButton");
             frames(200);
             click("CloseButton");
             frames(10);
             click("BuzzerButton");
             frames(1);
         },
         {"ReduceScore5"}, "homedoorNOText"},
        {"buzzer during an alarm",
         [this] {
             workTheStopUntilReady();
             main->hijyoukakuritu = 93;
             main->hijyouteishimin = main->nowtime;
             frames(60 * 3);
             events.clear();
             click("BuzzerButton");
             frames(1);
         },
         {"ReduceScore2"}, "GentenText"},
        {"doors opened while running",
         [this] {
             workTheStopUntilReady();
             click("BuzzerButton");
             frames(300);
             events.clear();
             click("OpenButton");
             frames(1);
         },
         {"ReduceScore", "ReduceScore"}, "KikenText"},
        {"doors opened after a stop between stations",
         [this] {
             workTheStopUntilReady();
             click("BuzzerButton");
             frames(300);
             click("KinkyuButton", platform::InputKind::Down);
             frames(1);
             click("KinkyuButton", platform::InputKind::Up);
             frames(300);
             events.clear();
             click("OpenButton");
             frames(1);
         },
         {"ReduceScore"}, "KikenText"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        c.act();
        EXPECT_EQ(deductions(), c.charged);
        EXPECT_FALSE(PointController::anzen);
        EXPECT_TRUE(object(c.notice).shown());
    }
}

TEST_F(ZarnoStageTest, APassengerInTheDoorwayOfAMovingTrainCostsEveryFrameUntilGameOver) {
    start();
    workTheStopUntilReady();
    // Someone hurries for the door just as the conductor sounds the buzzer.
    platform::ObjectRef late = platform::spawn(main->human01, {0.22f, -1.2f, -0.85f});
    late.setParent(object("Home"));
    late.animator()->setBool("iswalk", true);
    click("BuzzerButton");
    frames(1);
    ASSERT_GT(ZarnoMain::BackSpeed, 0);
    frames(5);
    auto charged = deductions();
    ASSERT_EQ(charged.size(), 6u);  // one deduction every frame since the departure
    EXPECT_TRUE(std::all_of(charged.begin(), charged.end(), [](const std::string& op) { return op == "ReduceScore"; }));
    EXPECT_TRUE(object("Kiken").shown());
    // Below -100 the run is lost: the score's next frame asks for "GameOver", which is
    // loaded at the start of the frame after.
    while (PointController::score >= -100) frames(1);
    frames(1);
    EXPECT_EQ(engine_->activeScene(), "ZarnoStage");
    frames(1);
    EXPECT_EQ(engine_->activeScene(), "GameOver");
}

// The repeater lamps of the cab panel, read as a player reads them: a lit one says which
// car is not closed yet, and all dark says every car is.
struct RepeaterCase {
    const char* name;
    int kudari;
    std::array<int, 4> lamps;        ///< lamp states after the opening: 1 stuck, 3 late, 2 dark
    std::vector<std::string> stays;  ///< repeaters still lit 200 frames after the closing
};

const RepeaterCase kRepeaterCases[] = {
    {"UpLineCleanClosing", 0, {2, 2, 2, 2}, {}},
    {"UpLineLampTwoStuck", 0, {2, 1, 2, 2}, {"L2"}},
    {"UpLineLampFourLate", 0, {2, 2, 2, 3}, {}},
    {"DownLineCleanClosing", 1, {2, 2, 2, 2}, {}},
    // The right row mirrors the car in reversed order: R4 is car 1.
    {"DownLineLampOneStuck", 1, {1, 2, 2, 2}, {"R4"}},
    {"DownLineLampThreeStuck", 1, {2, 2, 1, 2}, {"R2"}},
};

void PrintTo(const RepeaterCase& c, std::ostream* os) { *os << c.name; }

class Repeaters : public ZarnoStageTest, public ::testing::WithParamInterface<RepeaterCase> {
protected:
    std::vector<std::string> lit() {
        std::vector<std::string> out;
        for (const char* side : {"L", "R"})
            for (int n = 1; n <= 4; ++n) {
                std::string name = side + std::to_string(n);
                if (object(name).shown()) out.push_back(name);
            }
        return out;
    }
};

TEST_P(Repeaters, TellWhichCarIsNotClosed) {
    const RepeaterCase& c = GetParam();
    start(1, 1, c.kudari);
    const std::vector<std::string> row = c.kudari ? std::vector<std::string>{"R1", "R2", "R3", "R4"}
                                                  : std::vector<std::string>{"L1", "L2", "L3", "L4"};
    EXPECT_EQ(lit(), std::vector<std::string>{});  // doors closed at the start

    click("OpenButton");
    for (int i = 0; i < 600 && !RightController::isOpend; ++i) frames(1);
    ASSERT_TRUE(RightController::isOpend);
    EXPECT_EQ(lit(), row);

    // The lamp states are drawn while the doors open; put the case's in place of the draw,
    // as "set RightController.AkaN" does in a script.
    auto* door = on<RightController>("DoorLeaf");
    for (int n = 0; n < 4; ++n)
        door->classInfo().field("Aka" + std::to_string(n + 1))->write(door, platform::Value(std::int64_t(c.lamps[n])));
    click("CloseButton");
    for (int i = 0; i < 600 && !RightController::rightoff; ++i) frames(1);
    ASSERT_TRUE(RightController::rightoff);

    // All dark in the very frame the door switch proves every door closed, and not before.
    for (int i = 0; i < 200; ++i) {
        const bool wasClosed = RightController::isClosed;
        const bool wasLit = !lit().empty();
        frames(1);
        if (RightController::isClosed && !wasClosed) {
            EXPECT_TRUE(wasLit);
            EXPECT_EQ(lit(), std::vector<std::string>{});
        }
        if (!RightController::isClosed) {
            EXPECT_FALSE(lit().empty());
        }
    }
    EXPECT_EQ(lit(), c.stays);
    EXPECT_EQ(RightController::isClosed, c.stays.empty());
}

INSTANTIATE_TEST_SUITE_P(Lamps, Repeaters, ::testing::ValuesIn(kRepeaterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZarnoStageTest, StoredValuesOutsideTheirRanges) {
    // Never-chosen or damaged settings fall back to the run's defaults, without a crash.
    start(0, -3, 7);
    int waiting = 0;
    for (auto* b : engine_->world().behaviours())
        if (dynamic_cast<Human1*>(b)) ++waiting;
    EXPECT_EQ(waiting, 24);                       // "dia" 0: the rush row step without the rush spots
    EXPECT_TRUE(object("Back05").shown());        // "kudari" 7 counts as the down line
    EXPECT_TRUE(object("sutahukudari").shown());
    EXPECT_EQ(object("diaTime").label()->text, "");  // no timetable hour for "dia" 0
    workTheStopUntilReady();
    events.clear();
    click("BuzzerButton");
    frames(60 * 20);
    EXPECT_TRUE(ZarnoMain::Station2);
    for (const std::string& clip : events.played()) {
        EXPECT_EQ(clip.find("leave"), std::string::npos) << clip;
        EXPECT_EQ(clip.find("arrive"), std::string::npos) << clip;
    }
}

}  // namespace
}  // namespace game
