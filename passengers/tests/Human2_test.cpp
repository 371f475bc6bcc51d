// Alighting passengers through the frame loop: the count at creation, walking out, hurrying and removal.
#include <gtest/gtest.h>

#include "doors/RightController.h"
#include "passengers/tests/passenger_scene.h"
#include "run/ZarnoMain.h"
#include "scoring/PointController.h"

namespace game::testing {
namespace {

class Human2Test : public PassengerTest {
protected:
    /// Loads a stop with one alighting passenger "P", not yet in the scene, and lets the
    /// score object start; `arrive` then brings the passenger in with `inCar` in the car.
    void prepare(float homeX = -30.0f, float z = -3.0f) {
        load(PassengerScene(homeX).alighter("P", 0, z, false).json());
        step();
    }
    void arrive(std::int32_t inCar) {
        PointController::konzatsu = inCar;
        object("P").show();
        step();  // its start, then its first frame
    }
    /// The train standing with the doors fully open (`closing`: the close command given).
    static void doorsOpen(bool closing = false) {
        ZarnoMain::BackSpeed = 0;
        RightController::isOpend = true;
        RightController::isClosed = false;
        RightController::isClose = closing;
    }
};

// --- creation

struct CountCase {
    std::int32_t before;
    bool removed;
    std::int32_t after;
};

TEST_F(Human2Test, IsCountedOutAtCreationEvenWhenTheCarIsEmpty) {
    const CountCase cases[] = {
        {0, true, -1},   // nobody to alight, yet the count still drops
        {-2, true, -3},
        {1, false, 0},
        {12, false, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "konzatsu " << c.before);
        fresh();
        prepare();
        arrive(c.before);
        EXPECT_EQ(gone("P"), c.removed);
        EXPECT_EQ(PointController::konzatsu, c.after);
        EXPECT_EQ(scoreOps(), std::vector<std::string>{"reducehuman"});
        step(3);
        EXPECT_EQ(PointController::konzatsu, c.after);
    }
}

// --- when it walks

struct HomeCase {
    float homeX;
    bool removed;
    const char* state;
};

TEST_F(Human2Test, WalksOnlyWhileThePlatformStandsBetweenMinusThirtyAndMinusTwentyEight) {
    const HomeCase cases[] = {
        {-31.0f, false, "idle"},   // short of the stopping position: stands still
        {-30.0f, false, "walk"},
        {-29.0f, false, "walk"},
        {-28.0f, false, "walk"},   // on the line: still here
        {-27.5f, true, nullptr},   // the platform has gone by
        {40.0f, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Home x " << c.homeX);
        fresh();
        prepare(c.homeX);
        doorsOpen();
        arrive(10);
        step(5);
        EXPECT_EQ(gone("P"), c.removed);
        if (c.removed) continue;
        EXPECT_EQ(state("P"), c.state);
        EXPECT_NEAR(z("P"), std::string_view(c.state) == "walk" ? -3.0f - 6 * 0.03f : -3.0f, 1e-4f);
    }
}

struct DoorCase {
    const char* what;
    float backSpeed;
    bool isClosed;
    bool isOpend;
    bool isClose;
    const char* state;
};

TEST_F(Human2Test, WalksThroughOpenDoorsOfAStandingTrainAndHurriesWhenTheyClose) {
    const DoorCase cases[] = {
        {"doors open", 0, false, true, false, "walk"},
        {"doors closing", 0, false, true, true, "run"},
        {"train moving", 2.5f, false, true, false, "idle"},
        {"every lamp dark", 0, true, true, false, "idle"},
        {"doors not open", 0, false, false, false, "idle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        prepare();
        ZarnoMain::BackSpeed = c.backSpeed;
        RightController::isClosed = c.isClosed;
        RightController::isOpend = c.isOpend;
        RightController::isClose = c.isClose;
        arrive(10);
        step(2);
        EXPECT_EQ(state("P"), c.state);
        if (std::string_view(c.state) == "run") {
            EXPECT_TRUE(flag("P", "isrun"));
            EXPECT_TRUE(flag("P", "walktorun"));
            EXPECT_FALSE(flag("P", "runtowalk"));
        }
    }
}

TEST_F(Human2Test, KeepsGoingOnceStartedBecauseItsFlagsAreNeverCleared) {
    prepare();
    doorsOpen();
    arrive(10);
    step(3);
    ASSERT_EQ(state("P"), "walk");
    // Close command: it hurries; the doors then prove closed and the train leaves.
    RightController::isClose = true;
    step();
    EXPECT_EQ(state("P"), "run");
    RightController::isClose = false;
    RightController::isOpend = false;
    RightController::isClosed = true;
    ZarnoMain::BackSpeed = 3;
    const float before = z("P");
    step(5);
    EXPECT_EQ(state("P"), "run");
    EXPECT_NEAR(z("P"), before - 5 * 0.06f, 1e-4f);
}

// --- leaving the car

struct OutCase {
    float z;
    bool doorsOpen;
    bool removed;
};

TEST_F(Human2Test, IsRemovedOnceOutAtMinusSevenWhileTheDoorsStandOpen) {
    const OutCase cases[] = {
        {-7.0f, true, true},     // on the line: out
        {-6.99f, true, false},
        {-8.0f, false, false},   // only looked at while the doors stand open
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "z " << c.z << (c.doorsOpen ? ", doors open" : ", doors closed"));
        fresh();
        prepare(-30.0f, c.z);
        if (c.doorsOpen) doorsOpen();
        arrive(10);
        EXPECT_EQ(gone("P"), c.removed);
        EXPECT_EQ(PointController::konzatsu, 9);  // removal itself changes no count
    }
}

TEST_F(Human2Test, WalksOutOfTheCarAndIsGone) {
    prepare(-30.0f, -5.0f);
    doorsOpen();
    arrive(10);
    int frames = 1;
    while (!gone("P") && frames < 200) {
        step();
        ++frames;
    }
    // 2 units at 0.03 a frame, then the frame that sees it past the line.
    EXPECT_EQ(frames, 68);
    EXPECT_EQ(PointController::konzatsu, 9);
}

}  // namespace
}  // namespace game::testing
