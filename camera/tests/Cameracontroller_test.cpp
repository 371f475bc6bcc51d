// Button camera: start view, hold-to-turn and hold-to-move with their limits, button binding.
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "camera/Cameracontroller.h"
#include "game/tests/game_fixture.h"

namespace game {
namespace {

// Handlers are called through the class table, the way buttons reach them.
void callHandler(game::Cameracontroller& cc, const char* name) {
    const auto& cls = cc.classInfo();
    cls.handlers[static_cast<std::size_t>(cls.handlerIndex(name))].call(cc);
}


using nlohmann::json;
using platform::InputKind;
using platform::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

json button(const std::string& name, const std::string& on, const std::string& off) {
    return {{"name", name},
            {"button",
             {{"onDown", {{{"target", "Controls"}, {"call", "Cameracontroller." + on}}}},
              {"onUp", {{{"target", "Controls"}, {"call", "Cameracontroller." + off}}}}}}};
}

class CameracontrollerTest : public testing::GameTest {
protected:
    /// A camera placed away from the start view, the controller (with every button flag
    /// already set, as a stale scene value might leave them) and the four buttons.
    void SetUp() override {
        GameTest::SetUp();
        load(json{{"objects",
                   {{{"name", "Cam"}, {"position", {1, 1, 1}}, {"rotation", {0, 45, 0}}, {"camera", json::object()}},
                    {{"name", "Controls"},
                     {"behaviours",
                      {{{"class", "Cameracontroller"},
                        {"fields",
                         {{"Camera", "Cam"}, {"left", true}, {"right", true}, {"front", true}, {"back", true}}}}}}},
                    button("Left", "lefton", "leftoff"), button("Right", "righton", "rightoff"),
                    button("Front", "fronton", "frontoff"), button("Back", "backon", "backoff")}}}
                 .dump());
        frames(1);  // start, then the first frame step
        cc = on<Cameracontroller>("Controls");
        cam = object("Cam");
    }
    float yaw() { return cam.eulerAngles().y; }

    Cameracontroller* cc = nullptr;
    platform::ObjectRef cam;
};

TEST_F(CameracontrollerTest, StartSetsTheViewAndReleasesEveryButton) {
    EXPECT_EQ(cam.position(), Vec3(7.9f, 3, -3.2f));
    EXPECT_FLOAT_EQ(cam.eulerAngles().x, 8);
    EXPECT_FLOAT_EQ(yaw(), 292);  // -68
    EXPECT_FLOAT_EQ(cam.eulerAngles().z, 0);
    EXPECT_FALSE(cc->left);
    EXPECT_FALSE(cc->right);
    EXPECT_FALSE(cc->front);
    EXPECT_FALSE(cc->back);
    frames(30);
    EXPECT_EQ(cam.position(), Vec3(7.9f, 3, -3.2f));
    EXPECT_FLOAT_EQ(yaw(), 292);
}

TEST_F(CameracontrollerTest, ButtonsSetTheirFlagWhilePressed) {
    struct Case {
        const char* button;
        bool Cameracontroller::*flag;
    };
    for (const Case& c : std::vector<Case>{{"Left", &Cameracontroller::left},
                                           {"Right", &Cameracontroller::right},
                                           {"Front", &Cameracontroller::front},
                                           {"Back", &Cameracontroller::back}}) {
        SCOPED_TRACE(c.button);
        click(c.button, InputKind::Down);
        engine_->runFrame(kFrame);
        EXPECT_TRUE(cc->*c.flag);
        click(c.button, InputKind::Up);
        engine_->runFrame(kFrame);
        EXPECT_FALSE(cc->*c.flag);
    }
    // One frame each way at the start view moved it, but never past a limit.
    EXPECT_GT(cam.position().x, 7);
    EXPECT_LT(cam.position().x, 16);
}

TEST_F(CameracontrollerTest, HeldTurnStopsAtItsLimit) {
    struct Case {
        const char* press;  // handler, called by name as a button would
        float limit;
        bool leftAfter;
        bool rightAfter;
    };
    // Right is snapped back every frame and stays held; reaching the left limit drops left.
    for (const Case& c : std::vector<Case>{{"righton", 270, false, true},
                                           {"lefton", 310, false, false}}) {
        SCOPED_TRACE(c.limit);
        cam.setEulerAngles({8, -68, 0});
        cc->left = cc->right = false;
        callHandler(*cc, c.press);
        frames(180);  // 90 degrees' worth of turning, well past the 22 or 18 degrees to go
        EXPECT_FLOAT_EQ(yaw(), c.limit);
        EXPECT_FLOAT_EQ(cam.eulerAngles().x, 8);
        EXPECT_EQ(cc->left, c.leftAfter);
        EXPECT_EQ(cc->right, c.rightAfter);
        frames(60);
        EXPECT_FLOAT_EQ(yaw(), c.limit);
    }
}

TEST_F(CameracontrollerTest, TurningLeftApproachesTheLimitWithoutOvershoot) {
    cc->lefton();
    float last = yaw();
    int framesToLimit = 0;
    while (cc->left && framesToLimit < 1000) {
        engine_->runFrame(kFrame);
        ++framesToLimit;
        EXPECT_LE(yaw(), 310);
        EXPECT_GE(yaw(), last);
        last = yaw();
    }
    // 18 degrees at half a degree a frame.
    EXPECT_NEAR(framesToLimit, 36, 1);
    EXPECT_FLOAT_EQ(yaw(), 310);
}

TEST_F(CameracontrollerTest, AViewBelowTheArcSnapsBackAndDropsLeft) {
    // Turned past -90 by some other hand: the left turn of this frame does not bring it
    // back into the arc, so the view snaps to -90 and the held left button is dropped.
    cam.setEulerAngles({0, -100, 0});
    cc->lefton();
    engine_->runFrame(kFrame);
    EXPECT_FLOAT_EQ(yaw(), 270);
    EXPECT_FLOAT_EQ(cam.eulerAngles().x, 8);
    EXPECT_FALSE(cc->left);
}

TEST_F(CameracontrollerTest, HeldMoveStopsAtItsLimitAndDropsTheButton) {
    struct Case {
        const char* press;  // handler, called by name as a button would
        bool Cameracontroller::*flag;
        float limit;
        int maxFrames;  ///< frames of 0.05 to reach the limit from 7.9, rounded up, plus one
    };
    for (const Case& c : std::vector<Case>{{"fronton", &Cameracontroller::front, 7, 19},
                                           {"backon", &Cameracontroller::back, 16, 163}}) {
        SCOPED_TRACE(c.limit);
        cam.setPosition({7.9f, 3, -3.2f});
        callHandler(*cc, c.press);
        int n = 0;
        while (cc->*c.flag && n < 1000) {
            const float before = cam.position().x;
            engine_->runFrame(kFrame);
            ++n;
            if (cc->*c.flag) {
                EXPECT_NEAR(std::abs(cam.position().x - before), 0.05f, 1e-4f);
            }
        }
        EXPECT_GE(n, c.maxFrames - 1);
        EXPECT_LE(n, c.maxFrames);
        EXPECT_EQ(cam.position(), Vec3(c.limit, 3, -3.2f));
        EXPECT_EQ(cam.position().x, c.limit);  // exactly, not merely close
        // The button is still physically held, but the camera stays at the limit.
        frames(30);
        EXPECT_EQ(cam.position().x, c.limit);
        EXPECT_FALSE(cc->*c.flag);
    }
}

TEST_F(CameracontrollerTest, ReleasedButtonsStopTheView) {
    cc->righton();
    cc->fronton();
    frames(10);
    cc->rightoff();
    cc->frontoff();
    const Vec3 where = cam.position();
    const float heading = yaw();
    frames(30);
    EXPECT_EQ(cam.position(), where);
    EXPECT_FLOAT_EQ(yaw(), heading);
}

TEST_F(CameracontrollerTest, TurningFollowsFrameTimeMovingFollowsFrames) {
    struct Case {
        const char* turn;  // handler, called by name as a button would
        const char* move;  // handler, called by name as a button would
        float dt;
        float yawAfter;  ///< after 10 frames from 292
        float xAfter;    ///< after 10 frames from 7.9: ten steps of 0.05 at any frame time
    };
    for (const Case& c : std::vector<Case>{
             {"righton", "fronton", 1.0f / 30.0f, 282, 7.4f},
             {"righton", "fronton", 1.0f / 60.0f, 287, 7.4f},
             {"lefton", "backon", 1.0f / 30.0f, 302, 8.4f},
             {"lefton", "backon", 1.0f / 60.0f, 297, 8.4f}}) {
        SCOPED_TRACE(std::to_string(c.yawAfter));
        cam.setEulerAngles({8, -68, 0});
        cam.setPosition({7.9f, 3, -3.2f});
        cc->left = cc->right = cc->front = cc->back = false;
        callHandler(*cc, c.turn);
        callHandler(*cc, c.move);
        frames(10, c.dt);
        EXPECT_NEAR(yaw(), c.yawAfter, 1e-3);
        EXPECT_NEAR(cam.position().x, c.xAfter, 1e-4);
    }
}

TEST_F(CameracontrollerTest, WithoutACameraNothingBreaks) {
    cc->Camera = {};
    cc->righton();
    cc->fronton();
    cc->backon();
    frames(5);
    // Nothing to read: the empty reference reads zero, so every guard fires harmlessly.
    EXPECT_FALSE(cc->front);
    EXPECT_EQ(cam.position(), Vec3(7.9f, 3, -3.2f));
}

}  // namespace
}  // namespace game
