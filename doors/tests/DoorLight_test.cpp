// Blinking red door light: the blink rhythm, its restart, and the trains without one.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "doors/DoorLight.h"
#include "game/tests/game_fixture.h"
#include "tests/case_name.h"

namespace game {
namespace {

using nlohmann::json;

// Steps a blinking light with fixed frame lengths and notes whether the lamp object is shown after
// each frame. The timer begins at the scene's "time" value and grows by the frame length; above
// 0.3 the lamp is lit, and above 0.6 it goes dark and the timer returns to 0. At 0.07 s a cycle is
// nine frames: 0.28 after four is still dark, 0.35 after five is lit, 0.63 after nine ends it.
constexpr float kDt = 0.07f;  // keeps every blink threshold well away from a frame boundary

class DoorLightTest : public testing::GameTest {
protected:
    // The behaviour sits on Light while the lamp it switches is Red, so the tests can tell a
    // hidden lamp from a hidden behaviour. A test that needs a train number has to store it before
    // this call.
    void loadLight(float time) {
        load(json{{"objects",
                   {{{"name", "Light"},
                     {"behaviours", {{{"class", "DoorLight"}, {"fields", {{"akalight", "Red"}, {"time", time}}}}}}},
                    {{"name", "Red"}}}}}
                 .dump());
    }
    /// The light's state after each of `n` frames, as a string of '#' (lit) and '.'.
    std::string blink(int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            engine_->runFrame(kDt);
            out += object("Red").shown() ? '#' : '.';
        }
        return out;
    }
};

struct TrainCase {
    int train;
    bool blinks;
};

class DoorLightTrain : public DoorLightTest, public ::testing::WithParamInterface<TrainCase> {};

TEST_P(DoorLightTrain, BlinksDarkAndLitInTurnExceptOnTrains2And4) {
    store().set("train", GetParam().train);
    loadLight(0);
    if (GetParam().blinks) {
        // Lit once past 0.3 s (frame 5), dark and restarted once past 0.6 s (frame 9).
        EXPECT_EQ(blink(27), "....####.....####.....####.");
        EXPECT_TRUE(object("Light").shown());
    } else {
        EXPECT_EQ(blink(27), std::string(27, '.'));
        EXPECT_FALSE(object("Light").shown()) << "its own object is hidden, so it never steps";
        EXPECT_EQ(on<DoorLight>("Light")->time, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(, DoorLightTrain,
                         ::testing::Values(TrainCase{0, true}, TrainCase{1, true}, TrainCase{2, false},
                                           TrainCase{3, true}, TrainCase{4, false}, TrainCase{5, true}),
                         [](const auto& i) { return testnames::caseName("Train", i.param.train); });

TEST_F(DoorLightTest, SceneTimeAboveTheLitWindowTurnsTheLightOffAndRestartsOnTheFirstFrame) {
    loadLight(0.7f);
    // Shown by hand, so that the dark lamp after the frame must come from that frame: 0.7 + 0.07 =
    // 0.77 is past 0.6.
    object("Red").show();
    engine_->runFrame(kDt);
    EXPECT_FALSE(object("Red").shown());
    EXPECT_EQ(on<DoorLight>("Light")->time, 0.0f);
    EXPECT_EQ(blink(9), "....####.");
}

TEST_F(DoorLightTest, SceneTimeInsideTheLitWindowLightsAtOnce) {
    loadLight(0.4f);
    // The timer reads 0.47 and 0.54 (lit), then 0.61 ends the cycle, and 0.07 is dark again.
    EXPECT_EQ(blink(4), "##..");
}

struct EdgeCase {
    float dt;  // one frame from a timer of 0
    bool lit;
    bool restarted;
};

class DoorLightEdge : public DoorLightTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(DoorLightEdge, LitStrictlyAbove03AndRestartedStrictlyAbove06) {
    loadLight(0);
    engine_->runFrame(GetParam().dt);
    EXPECT_EQ(object("Red").shown(), GetParam().lit);
    // From a timer of 0 one frame leaves exactly dt in it, so the comparison can be exact, even
    // for the neighbouring floats that nextafter gives.
    EXPECT_EQ(on<DoorLight>("Light")->time, GetParam().restarted ? 0.0f : GetParam().dt);
}

INSTANTIATE_TEST_SUITE_P(, DoorLightEdge,
                         ::testing::Values(EdgeCase{0.3f, false, false}, EdgeCase{std::nextafter(0.3f, 1.0f), true, false},
                                           EdgeCase{0.6f, true, false}, EdgeCase{std::nextafter(0.6f, 1.0f), false, true}),
                         [](const auto& i) { return testnames::caseName("Frame", i.param.dt, "s"); });

}  // namespace
}  // namespace game
