// Boarding passengers through the frame loop: walking in, the doorway report, boarding and being left behind.
#include <gtest/gtest.h>

#include "doors/RightController.h"
#include "passengers/tests/passenger_scene.h"
#include "run/ZarnoMain.h"
#include "scoring/PointController.h"

namespace game::testing {
namespace {

class Human1Test : public PassengerTest {
protected:
    /// The train standing at the platform with the doors fully open.
    static void doorsOpenAtStation() {
        ZarnoMain::BackSpeed = 0;
        ZarnoMain::ekiteishi = true;
        RightController::isOpend2 = true;
        RightController::isClosed = false;
    }
    /// The close command given and the train pulling out.
    static void closedAndMoving(float speed) {
        RightController::isOpend2 = false;
        ZarnoMain::ekiteishi = false;
        ZarnoMain::BackSpeed = speed;
    }
};

// --- walking in

struct MoveCase {
    const char* what;
    bool ekiteishi;
    bool isOpend2;
    bool sokushin;
    const char* state;
    float distance;  ///< after 10 frames of 0.02 s
};

TEST_F(Human1Test, WalksOnlyWhenStandingWithDoorsFullyOpenAndRunsWhenHurried) {
    const MoveCase cases[] = {
        {"doors closed, train away", false, false, false, "idle", 0.0f},
        {"standing, doors not yet open", true, false, false, "idle", 0.0f},
        {"doors open away from a station", false, true, false, "idle", 0.0f},
        {"standing with doors open", true, true, false, "walk", 0.3f},
        {"hurry-up button held", true, true, true, "run", 0.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        load(PassengerScene().boarder("P", 0, -5).json());
        step();  // everything starts; nothing set yet
        ZarnoMain::ekiteishi = c.ekiteishi;
        RightController::isOpend2 = c.isOpend2;
        if (c.sokushin) on<PointController>("scoreLabel")->tappedSokushin();
        step(10);
        EXPECT_EQ(state("P"), c.state);
        EXPECT_NEAR(z("P"), -5.0f + c.distance, 1e-4f);
    }
}

TEST_F(Human1Test, ReleasingTheHurryUpButtonSlowsARunnerToAWalk) {
    load(PassengerScene().boarder("P", 0, -5).json());
    step();
    doorsOpenAtStation();
    on<PointController>("scoreLabel")->tappedSokushin();
    step(3);
    EXPECT_EQ(state("P"), "run");
    on<PointController>("scoreLabel")->hanasuSokushin();
    step();
    EXPECT_EQ(state("P"), "walk");
}

TEST_F(Human1Test, KeepsWalkingAfterTheCloseCommand) {
    load(PassengerScene().boarder("P", 0, -5).json());
    step();
    doorsOpenAtStation();
    step(5);
    RightController::isOpend2 = false;  // close pressed
    step(5);
    EXPECT_EQ(state("P"), "walk");
    EXPECT_NEAR(z("P"), -4.7f, 1e-4f);
}

// A walker's flags are set each frame only while they do not stand as it set them: one
// changed from outside in between is set back in the next frame.
TEST_F(Human1Test, FlagsChangedFromOutsideAreSetBackInTheNextFrame) {
    const std::pair<const char*, bool> changes[] = {{"iswalk", false}, {"runtowalk", false}, {"walktorun", true}};
    for (const auto& [flag, value] : changes) {
        SCOPED_TRACE(flag);
        fresh();
        load(PassengerScene().boarder("P", 0, -5).json());
        step();
        doorsOpenAtStation();
        step(3);
        platform::Animator* a = object("P").animator();
        ASSERT_NE(a, nullptr);
        a->setBool(flag, value);
        step();
        EXPECT_FALSE(a->getBool("walktorun"));
        EXPECT_TRUE(a->getBool("iswalk"));
        EXPECT_TRUE(a->getBool("runtowalk"));
        EXPECT_EQ(state("P"), "walk");
    }
}

// A copy made of a walker takes its flags and its record of them along: it walks on, and
// a flag changed on the copy alone is set back on the copy.
TEST_F(Human1Test, ACopyOfAWalkerKeepsItsFlagsRight) {
    load(PassengerScene().boarder("P", 0, -5).json());
    step();
    doorsOpenAtStation();
    step(3);
    platform::ObjectRef copy = platform::spawn(object("P"), {2, 0, -5});
    copy.animator()->setBool("iswalk", false);
    step();
    EXPECT_TRUE(copy.animator()->getBool("iswalk"));
    EXPECT_TRUE(object("P").animator()->getBool("iswalk"));
}

// --- doorway and boarding lines

struct LineCase {
    float z;
    float backSpeed;
    bool hasami;    ///< the doorway report after the frame
    bool boarded;
    int score;
};

TEST_F(Human1Test, DoorwayStartsAboveMinusOneAndBoardingAtOnePointTwoFive) {
    const LineCase cases[] = {
        {-1.0f, 0, false, false, 0},      // on the line: not yet in the doorway
        {-0.99f, 0, true, false, 0},
        {1.2499f, 0, true, false, 0},
        {1.25f, 0, false, true, 1},       // on the line: boarded
        {-1.0f, 4, false, false, 0},      // not in the doorway, so no charge while moving
        {-0.99f, 4, true, false, -10},
        {1.2499f, 4, true, false, -10},
        {1.25f, 4, false, true, -9},      // charged, then counted, in the same frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "z " << c.z << ", speed " << c.backSpeed);
        fresh();
        load(PassengerScene().boarder("P", 0, c.z).json());
        ZarnoMain::BackSpeed = c.backSpeed;
        step();
        EXPECT_EQ(Human1::homedoorhasami, c.hasami);
        EXPECT_EQ(gone("P"), c.boarded);
        EXPECT_EQ(PointController::score, c.score);
        EXPECT_EQ(PointController::konzatsu, c.boarded ? 1 : 0);
        EXPECT_EQ(PointController::anzen, c.score >= 0);
    }
}

TEST_F(Human1Test, PositionsAreWorldPositionsOnTheMovingPlatform) {
    // Spawned passengers stand on the platform object; its own z offset counts.
    load(PassengerScene().homePosition(-30, 2).boarderOnPlatform("P", 0, -2.5f).json());
    step();
    EXPECT_FLOAT_EQ(z("P"), -0.5f);
    EXPECT_TRUE(Human1::homedoorhasami);
    EXPECT_FALSE(gone("P"));
}

TEST_F(Human1Test, InTheDoorwayOfAMovingTrainCostsTenPointsEveryFrameUntilBoarded) {
    load(PassengerScene().boarder("P", 0, 0.97f).json());
    step();
    doorsOpenAtStation();
    step();  // starts walking; standing, so no charge
    EXPECT_EQ(PointController::score, 0);
    EXPECT_TRUE(Human1::homedoorhasami);

    closedAndMoving(4.0f);
    int moving = 0;
    while (!gone("P") && moving < 50) {
        step();
        ++moving;
        if (!gone("P")) {
            EXPECT_EQ(PointController::score, -10 * moving) << "frame " << moving;
        }
    }
    // 1.00 to 1.27 at 0.03 a frame: nine frames in the doorway, charged in the boarding frame too.
    EXPECT_EQ(moving, 10);
    EXPECT_EQ(PointController::score, -10 * moving + 1);
    EXPECT_EQ(PointController::konzatsu, 1);
    EXPECT_FALSE(PointController::anzen);
    EXPECT_TRUE(object("KikenNotice").shown());
    EXPECT_EQ(scoreText(), "-99 Point");
    EXPECT_FALSE(Human1::homedoorhasami);
}

// --- left behind

struct HomeCase {
    float homeX;
    float z;
    bool removed;
    bool hasami;
    int score;
};

TEST_F(Human1Test, IsLeftBehindOnceThePlatformPassesOneHundred) {
    const HomeCase cases[] = {
        {100.0f, 0.0f, false, true, 0},   // on the line: still here, still in the doorway
        {100.5f, 0.0f, true, false, 0},   // gone without a point, report cleared
        {100.5f, -5.0f, true, false, 0},
        {101.0f, 1.3f, true, false, 1},   // boarded and left behind in one frame: counted once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Home x " << c.homeX << ", z " << c.z);
        fresh();
        load(PassengerScene(c.homeX).boarder("P", 0, c.z).json());
        step();
        EXPECT_EQ(gone("P"), c.removed);
        EXPECT_EQ(Human1::homedoorhasami, c.hasami);
        EXPECT_EQ(PointController::score, c.score);
        EXPECT_EQ(PointController::konzatsu, c.score);
        const std::vector<std::string> counted{"AddScore", "addhuman"};
        EXPECT_EQ(scoreOps(), c.score ? counted : std::vector<std::string>{});
        step();
        EXPECT_EQ(PointController::score, c.score);
    }
}

// --- trigger volumes

TEST_F(Human1Test, TouchingATrainDoorCountsOnlyOnceEveryLampIsDark) {
    load(PassengerScene().volume("TrainDoorZone", "TrainDoor", 0, 0.5f).boarder("P", 0, 0.5f).json());
    RightController::isClosed = false;  // a red lamp still lit
    step(5);
    EXPECT_FALSE(gone("P"));
    EXPECT_EQ(PointController::score, 0);
    EXPECT_TRUE(Human1::homedoorhasami);

    RightController::isClosed = true;
    events.clear();
    step();
    EXPECT_TRUE(gone("P"));
    EXPECT_EQ(PointController::score, 1);
    EXPECT_EQ(PointController::konzatsu, 1);
    EXPECT_EQ(scoreText(), "1 Point");
    EXPECT_EQ(scoreOps(), (std::vector<std::string>{"AddScore", "addhuman"}));
    EXPECT_FALSE(Human1::homedoorhasami);
    // Counted during the contacts: its frame step no longer runs.
    EXPECT_TRUE(events.lines().empty());
    step(3);
    EXPECT_EQ(PointController::score, 1);
}

TEST_F(Human1Test, WaitsAtTheClosedPlatformDoorUntilTheDoorsOpenFully) {
    load(PassengerScene().volume("HomeDoorZone", "HomeDoor", 0, -3).boarder("P", 0, -4).json());
    step();
    doorsOpenAtStation();
    step();
    RightController::isOpend2 = false;  // close pressed: walks on, into the platform door
    int walked = 0;
    while (!held("P") && walked < 60) {
        step();
        ++walked;
    }
    ASSERT_TRUE(held("P"));
    step();
    const float heldAt = z("P");
    EXPECT_EQ(state("P"), "idle");
    step(20);
    EXPECT_TRUE(held("P"));
    EXPECT_FLOAT_EQ(z("P"), heldAt);

    RightController::isOpend2 = true;  // opened again
    ZarnoMain::ekiteishi = true;
    step();
    EXPECT_FALSE(held("P"));
    step(40);
    EXPECT_EQ(state("P"), "walk");
    EXPECT_GT(z("P"), -2.5f);  // through the volume
    EXPECT_FALSE(held("P"));
}

TEST_F(Human1Test, ARunnerIsStoppedAtTheClosedPlatformDoorToo) {
    load(PassengerScene().volume("HomeDoorZone", "HomeDoor", 0, -3).boarder("P", 0, -4).json());
    step();
    doorsOpenAtStation();
    on<PointController>("scoreLabel")->tappedSokushin();
    step();
    ASSERT_EQ(state("P"), "run");
    RightController::isOpend2 = false;
    for (int i = 0; i < 60 && !held("P"); ++i) step();
    ASSERT_TRUE(held("P"));
    step();
    EXPECT_EQ(state("P"), "idle");
    EXPECT_FALSE(flag("P", "isrun"));
    EXPECT_FALSE(flag("P", "iswalk"));
}

TEST_F(Human1Test, LeavingThePlatformDoorVolumeReleasesTheHold) {
    load(PassengerScene().volume("HomeDoorZone", "HomeDoor", 0, -4).boarder("P", 0, -4).json());
    step();
    ASSERT_TRUE(held("P"));
    object("HomeDoorZone").setPosition({0, 0, 10});
    step();
    EXPECT_FALSE(held("P"));
    step(5);
    EXPECT_EQ(state("P"), "idle");  // the doors are still shut
}

// --- the shared doorway report

TEST_F(Human1Test, ANewPassengerClearsAReportLeftFromBefore) {
    Human1::homedoorhasami = true;
    load(PassengerScene().boarder("P", 0, -5).json());
    step();
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"False"}));
    EXPECT_FALSE(Human1::homedoorhasami);
}

TEST_F(Human1Test, ANewPassengerClearsTheReportUntilTheOneInTheDoorwaySetsItAgain) {
    load(PassengerScene().boarder("A", 0, 0).boarder("B", 3, -5, false).json());
    step(2);
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"False", "True"}));
    EXPECT_TRUE(Human1::homedoorhasami);

    events.clear();
    object("B").show();  // a passenger arrives on the platform
    step();
    // B's start cleared the report before A's frame; A set it again before B's frame.
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"False", "True"}));
    EXPECT_TRUE(Human1::homedoorhasami);
}

}  // namespace
}  // namespace game::testing
