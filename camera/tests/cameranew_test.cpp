// Joystick camera: start view, stick log lines, dead zones, limits and frame-time scaling.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "camera/cameranew.h"
#include "game/tests/game_fixture.h"

namespace game {
namespace {

using nlohmann::json;
using platform::Vec3;

// Steps the camera rig through the fixture's engine and compares the camera's pose and the log
// lines with hand-worked numbers. Set-up loads the scene and runs the start and one frame, leaving
// the tests a pointer to the rig and one to the stick. A table row then writes the stick's two
// axes directly, runs frames and reads the camera back. The rows of a table share one scene, so
// each must put the view back before it steps.
constexpr float kFrame = 1.0f / 60.0f;

class cameranewTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The camera is loaded at (1, 1, 1) with yaw 45, well away from the start view, so the
        // start test passes only if the rig itself sets the pose.
        load(json{{"objects",
                   {{{"name", "Cam"}, {"position", {1, 1, 1}}, {"rotation", {0, 45, 0}}, {"camera", json::object()}},
                    {{"name", "Stick"}, {"joystick", json::object()}},
                    {{"name", "Rig"},
                     {"behaviours",
                      {{{"class", "cameranew"},
                        {"fields", {{"Camera", "Cam"}, {"joystick", "Stick"}, {"speed", 2.5}}}}}}}}}}
                 .dump());
        frames(1);  // start, then the first frame step with the stick centred
        rig = on<cameranew>("Rig");
        cam = object("Cam");
        stick = object("Stick").joystick();
        // A fatal failure in SetUp keeps the test body from running, so no test dereferences a
        // null stick.
        ASSERT_NE(stick, nullptr);
        // Drops what the start and the first frame logged, so that tests count only the lines of
        // their own frames.
        events.clear();
    }
    void setStick(float h, float v) {
        stick->horizontal = h;
        stick->vertical = v;
    }
    void resetView() {
        cam.setEulerAngles({8, -68, 0});
        cam.setPosition({7.9f, 3, -3.2f});
    }
    // Angles read back between 0 and 360: limits of -110 and -50 appear as 250 and 310.
    float yaw() { return cam.eulerAngles().y; }

    cameranew* rig = nullptr;
    platform::ObjectRef cam;
    platform::Joystick* stick = nullptr;
};

TEST_F(cameranewTest, StartSetsTheViewAndACentredStickKeepsIt) {
    EXPECT_EQ(cam.position(), Vec3(7.9f, 3, -3.2f));
    EXPECT_FLOAT_EQ(cam.eulerAngles().x, 8);
    EXPECT_FLOAT_EQ(yaw(), 292);  // -68
    EXPECT_FLOAT_EQ(cam.eulerAngles().z, 0);
    frames(30);
    EXPECT_EQ(cam.position(), Vec3(7.9f, 3, -3.2f));
    EXPECT_FLOAT_EQ(yaw(), 292);
}

TEST_F(cameranewTest, LogsVerticalThenHorizontalEachFrame) {
    struct Case {
        float h, v;
        std::vector<std::string> lines;
    };
    // Inputs are given horizontal first, expected lines vertical first. The -0.09 row shows that
    // the raw stick value is logged even where it is too small to move the camera.
    for (const Case& c : std::vector<Case>{{0, 0, {"0", "0"}},
                                           {0.25f, -0.5f, {"-0.5", "0.25"}},
                                           {-1, 0.1f, {"0.1", "-1"}},
                                           {0.3f, 1, {"1", "0.3"}},
                                           {0.123456f, -0.09f, {"-0.09", "0.123456"}}}) {
        SCOPED_TRACE(c.lines[0] + " " + c.lines[1]);
        resetView();
        setStick(c.h, c.v);
        events.clear();
        engine_->runFrame(kFrame);
        EXPECT_EQ(events.lines(), c.lines);
        engine_->runFrame(kFrame);
        EXPECT_EQ(events.lines().size(), 4u);
    }
}

TEST_F(cameranewTest, DeadZonesOfTheStick) {
    struct Case {
        float h, v;
        float yawChange;  ///< after one frame of 1/60 s
        float xChange;
    };
    // 30 degrees per second for 1/60 s is 0.5 degrees. Past the dead zone the turn does not grow
    // with deflection: 0.31 and 1 expect the same step.
    const float turn = 30 * kFrame;
    for (const Case& c : std::vector<Case>{
             {0.3f, 0, 0, 0},           // exactly at the edge: no turn (single precision)
             {-0.3f, 0, 0, 0},
             {0.31f, 0, turn, 0},
             {-0.31f, 0, -turn, 0},
             {1, 0, turn, 0},
             {0, 0.1f, 0, -0.05f},      // 0.1f widened lies above 0.1: it moves
             {0, -0.1f, 0, 0.05f},
             {0, 0.09f, 0, 0},
             {0, -0.09f, 0, 0},
             {0, -1, 0, 0.05f},
             {0.5f, 0.5f, turn, -0.05f},
         }) {
        SCOPED_TRACE(std::to_string(c.h) + ", " + std::to_string(c.v));
        resetView();
        setStick(c.h, c.v);
        engine_->runFrame(kFrame);
        EXPECT_NEAR(yaw() - 292, c.yawChange, 1e-4);
        EXPECT_NEAR(cam.position().x - 7.9f, c.xChange, 1e-5);
    }
}

TEST_F(cameranewTest, HeldStickStopsAtTheLimits) {
    struct Case {
        float h, v;
        float yawLimit;
        Vec3 where;
    };
    // 90 degrees and 300 steps' worth of holding: well past every limit.
    for (const Case& c : std::vector<Case>{{1, 0, 310, {7.9f, 3, -3.2f}},    // -50
                                           {-1, 0, 250, {7.9f, 3, -3.2f}},   // -110
                                           {0, 1, 292, {3, 3, -3.2f}},
                                           {0, -1, 292, {16, 3, -3.2f}},
                                           {-1, 1, 250, {3, 3, -3.2f}}}) {
        SCOPED_TRACE(std::to_string(c.h) + ", " + std::to_string(c.v));
        resetView();
        setStick(c.h, c.v);
        // The longest way, x from 7.9 to 16, takes 8.1 / 0.05 = 162 frames, so every row ends
        // resting on its limit. Asserting inside the loop also catches an overshoot that is
        // corrected a frame later.
        for (int i = 0; i < 300; ++i) {
            engine_->runFrame(kFrame);
            ASSERT_GE(yaw(), 250);
            ASSERT_LE(yaw(), 310);
            ASSERT_GE(cam.position().x, 3);
            ASSERT_LE(cam.position().x, 16);
        }
        EXPECT_FLOAT_EQ(yaw(), c.yawLimit);
        EXPECT_FLOAT_EQ(cam.eulerAngles().x, 8);
        EXPECT_EQ(cam.position(), c.where);
        EXPECT_EQ(cam.position().x, c.where.x);  // exactly, not merely close
    }
}

TEST_F(cameranewTest, TurningFollowsFrameTimeMovingFollowsFrames) {
    struct Case {
        float dt;
        float yawAfter;  ///< 10 frames with the stick full right and forward, from 292
    };
    // Ten frames last 1/3 s or 1/6 s, which at 30 degrees per second turns 10 or 5 degrees. Both
    // stay short of 310, where the limit would hide the difference.
    for (const Case& c : std::vector<Case>{{1.0f / 30.0f, 302}, {1.0f / 60.0f, 297}}) {
        SCOPED_TRACE(c.dt);
        resetView();
        setStick(1, 1);
        frames(10, c.dt);
        EXPECT_NEAR(yaw(), c.yawAfter, 1e-3);
        EXPECT_NEAR(cam.position().x, 7.4f, 1e-4);  // ten steps of 0.05 either way
    }
}

TEST_F(cameranewTest, WithoutAJoystickTheStickReadsCentred) {
    // Only the rig's reference is emptied; the stick object lives on at full deflection, so the
    // zeros logged prove that the rig reads through the reference each frame.
    rig->joystick = {};
    stick->horizontal = 1;  // on the object no longer referenced
    stick->vertical = 1;
    engine_->runFrame(kFrame);
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(cam.position(), Vec3(7.9f, 3, -3.2f));
    EXPECT_FLOAT_EQ(yaw(), 292);
}

}  // namespace
}  // namespace game
