// Classic passengers: adults and kindergarten children boarding and alighting, the
// danger zone, stepping back, giving up, and closing the doors on an alighting passenger.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "classic/Humanmove1.h"
#include "classic/Humanmove2.h"
#include "classic/Main1.h"
#include "classic/Main2.h"
#include "classic/Youtienmobe2.h"
#include "classic/Youtienmove1.h"
#include "classic/tests/classic_scene.h"
#include "doors/RightController.h"
#include "scoring/PointController.h"

namespace game {
namespace {

using nlohmann::json;
using testing::ClassicScene;
using testing::scoreOps;
// Puts classic passengers in a small stage, sets the door and train state directly through the
// static fields of the controllers, and checks positions, removal and the score operations
// recorded. stage() builds the scene and runs one frame, so a test begins with passengers already
// set up and an empty event log. Boarding passengers walk towards greater z and alighting ones
// towards smaller z. Behaviour shared by adults and children is tested from tables, the rest in
// single tests. Frames last 0.02 s, and the time limits are counted in them.
constexpr float kDt = 1.0f / 50.0f;

class ClassicPassengerTest : public testing::GameTest {
protected:
    /// A stage of `controller` with the platform "Home" at `homeX` and the given passengers.
    void stage(const std::string& controller, float homeX, std::vector<json> passengers,
               const std::string& scene = "Stage02") {
        ClassicScene s(controller);
        s.add({{"name", "Home"}, {"position", {homeX, 0, 0}}});
        s.add({{"name", "TargetButton"}, {"button", json::object()}});
        for (auto& p : passengers) s.add(std::move(p));
        load(s.json(), scene);
        // This frame runs set-up and also counts as time: a child placed in the danger zone has
        // already waited 0.02 s when the test starts.
        frames(1, kDt);
        events.clear();
    }
    static json passenger(const std::string& name, const std::string& cls, float z, json extra = json::object()) {
        json fields = {{"Pointobj", "scoreLabel"}, {"Home", "Home"}};
        if (cls == "Humanmove2" || cls == "Youtienmobe2") fields["target"] = "TargetButton";
        // Extra fields are written last, so they can replace the defaults as well as add to them.
        for (auto& [k, v] : extra.items()) fields[k] = v;
        return {{"name", name}, {"position", {0, 0, z}}, {"behaviours", {{{"class", cls}, {"fields", fields}}}}};
    }
    float z(const std::string& name) { return object(name).position().z; }
    float aruku(const std::string& name, const std::string& cls) {
        platform::Behaviour* b = object(name).behaviourNamed(cls);
        // Goes through reflection because the field is private in the child's class; a float field
        // is read back as a double.
        return static_cast<float>(std::get<double>(b->classInfo().field("Aruku")->read(b)));
    }
    bool gone(const std::string& name) {
        // A name without a list and a name with an empty list both mean that no object of that
        // name is left.
        const auto* list = engine_->world().named(name);
        return !list || list->empty();
    }
};

struct BoardCase {
    const char* name;
    const char* cls;
    bool sokushin;
    // A child walks at the drawn speed itself, an adult at 2 times it, or 2.5 when sokushin is
    // set. With a draw of 1.2 a child covers 0.024 in a frame.
    float perAruku;  ///< distance per second, in units of the drawn walking speed
    float lo, hi;    ///< range of the draw
    std::vector<std::string> ops;
};

class ClassicBoarding : public ClassicPassengerTest, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(ClassicBoarding, WalksInOnceTheLastAlightingPassengerHasGone) {
    const BoardCase& c = GetParam();
    stage("Main2", 0, {passenger("P", c.cls, -3), json{{"name", "humanOut (last)"}}});
    const float a = aruku("P", c.cls);
    EXPECT_GE(a, c.lo);
    EXPECT_LE(a, c.hi);
    PointController::sokushin = c.sokushin;
    frames(10, kDt);
    // Exact comparison works because no step at all may have been added to z.
    EXPECT_EQ(z("P"), -3) << "the doors have not opened";
    RightController::Startopen = true;
    frames(10, kDt);
    EXPECT_EQ(z("P"), -3) << "someone is still getting off";
    // Hiding is enough, since the lookup by name that boarding waits on does not find a hidden
    // object.
    object("humanOut (last)").hide();
    frames(1, kDt);
    EXPECT_NEAR(z("P"), -3 + c.perAruku * a * kDt, 1e-4);
    while (!gone("P")) frames(1, kDt);
    // The walk crosses the zone from -2 to 0. Even the slowest child needs only about 2 s for it,
    // under the 4 s that would turn it back.
    EXPECT_EQ(scoreOps(events), c.ops) << "boarded, and the danger zone costs nothing at a stop";
}

INSTANTIATE_TEST_SUITE_P(, ClassicBoarding,
                         ::testing::Values(BoardCase{"Adult", "Humanmove1", false, 2, 1.3f, 1.4f, {"AddScore", "addhuman"}},
                                           BoardCase{"AdultHurried", "Humanmove1", true, 2.5f, 1.3f, 1.4f, {"AddScore", "addhuman"}},
                                           BoardCase{"Child", "Youtienmove1", false, 1, 1, 1.5f, {"AddScore"}},
                                           BoardCase{"ChildHurriedAsUsual", "Youtienmove1", true, 1, 1, 1.5f, {"AddScore"}}),
                         [](const auto& i) { return std::string(i.param.name); });

struct ZoneCase {
    const char* name;
    const char* cls;
    float z;
    // The zones differ: at -1.5 a child is charged and an adult is not.
    bool charged;
    float stepBack;  ///< per second while the train moves
};

class ClassicDangerZone : public ClassicPassengerTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(ClassicDangerZone, StandingAtTheDoorsOfAMovingTrainCostsEveryFrame) {
    const ZoneCase& c = GetParam();
    stage("Main2", 0, {passenger("P", c.cls, c.z)});
    Main2::BackSpeed = 4;
    frames(3, kDt);
    EXPECT_EQ(scoreOps(events).size(), c.charged ? 3u : 0u);
    for (const auto& op : scoreOps(events)) EXPECT_EQ(op, "ReduceScore");
    // Three frames take the child from -1.5 to -1.86, at 6 a second. That is still inside its
    // zone, which is why all three frames are charged.
    EXPECT_NEAR(z("P"), c.z - 3 * c.stepBack * kDt, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    , ClassicDangerZone,
    ::testing::Values(ZoneCase{"AdultInTheZone", "Humanmove1", -0.5f, true, 1},
                      ZoneCase{"AdultBeyondIt", "Humanmove1", -1.5f, false, 1},
                      // A child steps back from the moving train and out of the zone: 3 + 3 a second.
                      ZoneCase{"ChildInTheZone", "Youtienmove1", -1.5f, true, 6},
                      ZoneCase{"ChildBeyondIt", "Youtienmove1", -2.5f, false, 3}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(ClassicPassengerTest, PassengersFollowTheSpeedOfTheStagesOwnController) {
    // A five-station stage ended moving; this stage is run by Main1.
    stage("Main1", -30, {passenger("In", "Humanmove1", -0.5f), passenger("Out", "Humanmove2", 0.5f)});
    // If the passengers read this speed instead of Main1's, In would be charged and Out would stay
    // where it is in the next frame.
    Main2::BackSpeed = 9;
    RightController::isClosed = false;
    RightController::isOpend = true;
    frames(1, kDt);
    EXPECT_TRUE(scoreOps(events).empty()) << "Main1 stands: nobody is charged";
    EXPECT_LT(z("Out"), 0.5f) << "and the alighting passenger walks out";
    Main1::BackSpeed = 3;
    events.clear();
    const float out = z("Out");
    // Out is past the doors' checks and already walking, so only the train's speed can hold it
    // back here.
    frames(1, kDt);
    EXPECT_EQ(scoreOps(events), (std::vector<std::string>{"ReduceScore"}));
    EXPECT_EQ(z("Out"), out) << "nobody gets off a moving train";
}

// The limit is strict: at exactly 100 the passenger stays, at 100.5 it goes, and unlike a child
// left behind it costs nothing.
TEST_F(ClassicPassengerTest, AdultBoarderIsGoneOnceItsStationIsFarAway) {
    stage("Main2", 100, {passenger("P", "Humanmove1", -3)});
    frames(2, kDt);
    EXPECT_FALSE(gone("P"));
    object("Home").setPosition({100.5f, 0, 0});
    frames(1, kDt);
    EXPECT_TRUE(gone("P"));
    EXPECT_TRUE(scoreOps(events).empty());
}

TEST_F(ClassicPassengerTest, ChildStepsBackAfterFourSecondsInTheZoneAndStopsOutsideIt) {
    stage("Main2", 0, {passenger("C", "Youtienmove1", -1)});
    // The doors never open: the child stands in the zone.
    frames(198, kDt);
    // The set-up frame and these 198 make 199 frames, or 3.98 s.
    EXPECT_EQ(z("C"), -1) << "3.98 s in the zone";
    frames(3, kDt);
    EXPECT_LT(z("C"), -1) << "past 4 s it steps back at 3 a second";
    // Up to three steps are allowed because rounding in the summed time decides whether the 200th
    // frame already counts as past 4 s.
    EXPECT_GT(z("C"), -1 - 3 * 3 * kDt - 1e-4);
    while (z("C") > -2) frames(1, kDt);
    const float stood = z("C");
    frames(100, kDt);
    // With the doors shut and the train standing, nothing but the step-back moves the child, and
    // that ends at -2.
    EXPECT_EQ(z("C"), stood) << "out of the zone it stands again";
    EXPECT_TRUE(scoreOps(events).empty());
}

TEST_F(ClassicPassengerTest, ChildThatKeepsTryingGivesUpAfterTenSecondsInTheZoneWithItsGroup) {
    std::vector<json> ps = {passenger("C", "Youtienmove1", -1.9f, {{"out001", "G1"}, {"out002", "G2"}}),
                            json{{"name", "G1"}}, json{{"name", "G2"}}};
    stage("Main2", 0, ps);
    RightController::Startopen = true;
    // Waited at the doors before they opened.
    auto* child = on<Youtienmove1>("C");
    // Starting past 4 s matters: with a fresh count the child would cross the remaining 1.9 in
    // under 2 s and board. Now each entry into the zone turns it back, so it hovers around -2
    // until the total reaches 10 s.
    child->waittime = 4.5f;
    int n = 0;
    while (!gone("C") && n++ < 2000) frames(1, kDt);
    EXPECT_TRUE(gone("C"));
    EXPECT_TRUE(gone("G1"));
    EXPECT_TRUE(gone("G2"));
    // Giving up is charged once for the whole group, not once for each member.
    EXPECT_EQ(scoreOps(events), (std::vector<std::string>{"ReduceScore3"}));
}

TEST_F(ClassicPassengerTest, ChildLeftBehindWhenItsStationPassesSixteen) {
    // At -5 the child is far outside the zone, so only the station's position can make it give up.
    stage("Main2", 0, {passenger("C", "Youtienmove1", -5)});
    object("Home").setPosition({16.5f, 0, 0});
    frames(1, kDt);
    EXPECT_TRUE(gone("C"));
    EXPECT_EQ(scoreOps(events), (std::vector<std::string>{"ReduceScore3"}));
}

TEST_F(ClassicPassengerTest, ChildInAStageOffItsListNeverSeesTheTrainMove) {
    stage("Main2", 0, {passenger("C", "Youtienmove1", -1.5f)}, "Stage07");
    Main2::BackSpeed = 5;
    frames(2, kDt);
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"ellor", "ellor"}));
    // At -1.5 in a listed scene the same speed would push the child back and charge it on each
    // frame.
    EXPECT_EQ(z("C"), -1.5f);
    EXPECT_TRUE(scoreOps(events).empty());
}

TEST_F(ClassicPassengerTest, AlightingAdultWalksOutCountsAtTheDoorwayAndLeavesThePlatform) {
    stage("Main2", -30, {passenger("Out", "Humanmove2", 0.5f)});
    EXPECT_EQ(PointController::konzatsu, -1) << "counted out at set-up";
    frames(5, kDt);
    EXPECT_EQ(z("Out"), 0.5f) << "the doors are shut";
    RightController::isClosed = false;
    RightController::isOpend = true;
    int n = 0;
    while (!gone("Out") && n++ < 1000) frames(1, kDt);
    // The distance is 7.5, or 375 frames of 0.02. The tolerance allows about two frames either
    // way.
    EXPECT_NEAR(n * kDt, 7.5, 0.05) << "one unit a second from 0.5 to -7";
    EXPECT_EQ(scoreOps(events), (std::vector<std::string>{"AddScore"}));
}

struct StationGoneCase {
    const char* name;
    const char* cls;
    float z;
    // A child is charged only if it is still inside at 0.5; one already out at -1.5 goes without
    // cost, as an adult does from either side of the table.
    std::vector<std::string> ops;
};

class ClassicStationGone : public ClassicPassengerTest, public ::testing::WithParamInterface<StationGoneCase> {};

TEST_P(ClassicStationGone, AlightingPassengerIsGoneOnceTheStationPassesMinus28) {
    const StationGoneCase& c = GetParam();
    stage("Main2", -28, {passenger("Out", c.cls, c.z)});
    frames(1, kDt);
    EXPECT_FALSE(gone("Out"));
    // The station at exactly -28 keeps the passenger; the first position beyond it removes them.
    object("Home").setPosition({-27.9f, 0, 0});
    frames(1, kDt);
    EXPECT_TRUE(gone("Out"));
    EXPECT_EQ(scoreOps(events), c.ops);
}

INSTANTIATE_TEST_SUITE_P(, ClassicStationGone,
                         ::testing::Values(StationGoneCase{"Adult", "Humanmove2", 0.5f, {}},
                                           StationGoneCase{"ChildAboard", "Youtienmobe2", 0.5f, {"ReduceScore3"}},
                                           StationGoneCase{"ChildOff", "Youtienmobe2", -1.5f, {}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ClassicPassengerTest, ClosingOnAnAlightingPassengerInTheDoorwayCostsAndClicksTheTarget) {
    stage("Main2", -30,
          {passenger("A", "Humanmove2", 0.5f), passenger("B", "Youtienmobe2", 0.5f),
           passenger("Still", "Humanmove2", 0.5f)});
    // Two adults make -2; the child B leaves the count alone.
    EXPECT_EQ(PointController::konzatsu, -2) << "children are not counted out";
    RightController::isClosed = false;
    RightController::isOpend = true;
    frames(10, kDt);
    // "Still" has not started: put it back as if it had never walked.
    on<Humanmove2>("Still")->speed = 0;
    RightController::isOpend = false;
    on<Humanmove2>("A")->TappedClose();
    on<Youtienmobe2>("B")->TappedClose();
    on<Humanmove2>("Still")->TappedClose();
    // 49 frames are 0.98 s and the next two bring it to 1.02 s, so the delayed check has to fall
    // between the two expectations.
    frames(49, kDt);
    EXPECT_TRUE(scoreOps(events).empty()) << "one second later";
    frames(2, kDt);
    EXPECT_EQ(scoreOps(events), (std::vector<std::string>{"ReduceScore", "ReduceScore"}));
    // Each click runs every passenger's listener on the target.
    EXPECT_EQ(events.lines(), std::vector<std::string>(6, "butternclickload"));
}

}  // namespace
}  // namespace game
