// Left classic platform-door panel: local travel towards -x and its end quirks.
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "classic/HomedoorL.h"
#include "game/tests/game_fixture.h"
#include "tests/case_name.h"

namespace game {
namespace {

using nlohmann::json;

// Drives one panel frame by frame and checks where it stops, which flags it holds and what it
// logs. A press sets isOpen or isClose, each frame then moves the panel 0.75 units per second, and
// the frame that finds the end passed logs a line, clears the flag and still moves once. The first
// frame puts the panel at its closed position, so tests run it before they place the panel
// elsewhere or press. The step of 1/64 s is exact in binary and moves the panel 0.01171875.
constexpr float kOpenDt = 1.0f / 64.0f;
constexpr float kCloseDt = 1.0f / 50.0f;  // another step, so the closing does not end on 0.5 exactly

class HomedoorLTest : public testing::GameTest {
protected:
    // The parent stands away from the origin, so local and world positions differ and a mix-up of
    // the two shows: local x 0.5 is world x -3.5.
    void loadPanel() {
        json panel = {{"name", "HomeL"}, {"behaviours", {{{"class", "HomedoorL"}}}}};
        load(json{{"objects", {{{"name", "Platform"}, {"position", {-4, 0.5, 0}}, {"children", {panel}}}}}}.dump(),
             "Stage05");
    }
    HomedoorL* panel() { return on<HomedoorL>("HomeL"); }
    float x() { return object("HomeL").localPosition().x; }
    // Takes the flag by reference, so the loop sees the panel clear it. The event list must be
    // empty on entry and is checked before each frame, so the end line can only come from the last
    // one. The list is cleared again for the next run.
    int runUntilCleared(const bool& flag, float dt, const std::string& line) {
        int n = 0;
        while (flag && n < 1000) {
            EXPECT_TRUE(events.lines().empty()) << "frame " << n;
            engine_->runFrame(dt);
            ++n;
        }
        EXPECT_EQ(events.lines(), (std::vector<std::string>{line}));
        events.clear();
        return n;
    }
};

TEST_F(HomedoorLTest, StartsAtItsLocalClosedPosition) {
    loadPanel();
    engine_->runFrame(kOpenDt);
    EXPECT_EQ(object("HomeL").localPosition(), (platform::Vec3{0.5f, 1.4f, 0.21f}));
    EXPECT_EQ(object("HomeL").position(), (platform::Vec3{-3.5f, 1.9f, 0.21f}));
}

TEST_F(HomedoorLTest, OpensTowardsMinusXAndClosesPastItsClosedPositionByOneStep) {
    loadPanel();
    engine_->runFrame(kOpenDt);
    panel()->TappedOpen();
    ASSERT_TRUE(panel()->isOpen);
    // Five steps reach 0.4414; the sixth frame ends the run and still moves once.
    EXPECT_EQ(runUntilCleared(panel()->isOpen, kOpenDt, "Opened"), 6);
    // 0.5 - 6 * 0.01171875 = 0.4297, one step beyond the position that ended the run.
    EXPECT_NEAR(x(), 0.5f - 6 * 0.75f * kOpenDt, 1e-6);

    panel()->TappedClose();
    ASSERT_TRUE(panel()->isClose);
    // Five steps reach 0.5047; the sixth frame sets it on 0.5 and moves it once more.
    EXPECT_EQ(runUntilCleared(panel()->isClose, kCloseDt, "Closed"), 6);
    // The panel comes to rest at 0.5 + 0.015 = 0.515.
    EXPECT_NEAR(x(), 0.5f + 0.75f * kCloseDt, 1e-6);
    EXPECT_EQ(object("HomeL").localPosition().z, 0.21f);
    const float rest = x();
    engine_->runFrame(kCloseDt);
    EXPECT_EQ(x(), rest) << "stopped";
    panel()->TappedClose();
    EXPECT_FALSE(panel()->isClose) << "beyond its closed position a close press does nothing";
}

struct CommandCase {
    float x;
    bool open;
    // Whether the press starts a run; otherwise the panel is already at or beyond the end it was
    // sent to.
    bool moves;
};

class HomedoorLCommand : public HomedoorLTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(HomedoorLCommand, CommandsAtTheirEndDoNothing) {
    const CommandCase& c = GetParam();
    loadPanel();
    engine_->runFrame(kOpenDt);
    // Placed after the first frame, because the start would put the panel back at 0.5.
    object("HomeL").setLocalPosition({c.x, 1.4f, 0.21f});
    // The opposite flag is set beforehand, so the checks also show that a refused press clears it.
    // Opening at 0.43 with isClose set must leave both flags false.
    panel()->isOpen = !c.open;
    panel()->isClose = c.open;
    if (c.open) panel()->TappedOpen();
    else panel()->TappedClose();
    EXPECT_EQ(panel()->isOpen, c.open && c.moves);
    EXPECT_EQ(panel()->isClose, !c.open && c.moves);
}

// Both limits are inclusive: opening is refused at 0.45 or less and closing at 0.5 or more. The
// neighbouring floats from nextafter are the first values at which the panel moves.
INSTANTIATE_TEST_SUITE_P(, HomedoorLCommand,
                         ::testing::Values(CommandCase{0.45f, true, false}, CommandCase{0.43f, true, false},
                                           CommandCase{std::nextafter(0.45f, 1.0f), true, true},
                                           CommandCase{0.5f, true, true}, CommandCase{0.5f, false, false},
                                           CommandCase{0.515f, false, false},
                                           CommandCase{std::nextafter(0.5f, 0.0f), false, true},
                                           CommandCase{0.45f, false, true}),
                         [](const auto& i) {
                             // The direction is part of the name because 0.45 occurs for both, and
                             // googletest needs distinct names within a suite.
                             return testnames::caseName(i.param.open ? "Open" : "Close", "At", i.param.x,
                                                        i.param.moves ? "Moves" : "Stays");
                         });

TEST_F(HomedoorLTest, OpenDuringClosingRunsBackAtOnce) {
    loadPanel();
    engine_->runFrame(kOpenDt);
    panel()->TappedOpen();
    runUntilCleared(panel()->isOpen, kOpenDt, "Opened");
    panel()->TappedClose();
    for (int i = 0; i < 3; ++i) engine_->runFrame(kCloseDt);
    const float at = x();
    // Three steps from 0.4297 reach 0.4747. At 0.45 or less the open press below would be refused
    // and the test would prove nothing.
    ASSERT_GT(at, 0.45f);
    panel()->TappedOpen();
    EXPECT_FALSE(panel()->isClose);
    EXPECT_TRUE(panel()->isOpen);
    engine_->runFrame(kCloseDt);
    // The run turns round without a pause: the next frame goes from 0.4747 to 0.4597.
    EXPECT_NEAR(x(), at - 0.75f * kCloseDt, 1e-6);
}

struct EndCase {
    float x;
    bool opening;  // else closing
    bool ends;     // the run ends in this frame
};

class HomedoorLTestEnd : public HomedoorLTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HomedoorLTestEnd, EndTestAtItsExactThreshold) {
    const EndCase& c = GetParam();
    loadPanel();
    engine_->runFrame(kOpenDt);
    object("HomeL").setLocalPosition({c.x, 1.4f, 0.21f});
    events.clear();
    // Sets the flag directly, since a press at 0.45 would be refused and the end test would not be
    // reached.
    if (c.opening) panel()->isOpen = true;
    else panel()->isClose = true;
    engine_->runFrame(kOpenDt);
    EXPECT_EQ(c.opening ? panel()->isOpen : panel()->isClose, !c.ends);
    EXPECT_EQ(events.lines(), c.ends ? std::vector<std::string>{c.opening ? "Opened" : "Closed"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(, HomedoorLTestEnd,
                         ::testing::Values(EndCase{0.45f, true, true}, EndCase{std::nextafter(0.45f, 1.0f), true, false},
                                           EndCase{0.5f, false, false}, EndCase{std::nextafter(0.5f, 1.0f), false, true}),
                         [](const auto& i) {
                             return testnames::caseName(i.param.opening ? "Opening" : "Closing", "At",
                                                        i.param.x, i.param.ends ? "Ends" : "GoesOn");
                         });

}  // namespace
}  // namespace game
