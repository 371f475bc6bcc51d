// Left platform-door leaf of the subway run: local travel towards -x and its end quirks.
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "doors/HomedoorLnew.h"
#include "doors/HomedorrRnew.h"
#include "game/tests/game_fixture.h"
#include "tests/case_name.h"

namespace game {
namespace {

using nlohmann::json;

// Steps of 3/256 are exact for floats between 32 and 64: positions and frame counts are exact.
constexpr float kDt = 1.0f / 64.0f;
// Travel in one frame at 0.75 units per second, 0.01171875; opening takes it from the local x and
// closing adds it.
constexpr float kStep = 0.75f * kDt;

// Loads a leaf below a parent object and drives it either through its two commands or by setting
// its flags and position directly. The first frame has to run before a test moves the leaf,
// because the start puts it at the closed position.
class HomedoorLnewTest : public testing::GameTest {
protected:
    // The parent stands away from the origin, so local and world positions differ and a leaf
    // placed in world coordinates is noticed.
    void loadPlatform() {
        json leaf = {{"name", "HomeL"}, {"behaviours", {{{"class", "HomedoorLnew"}}}}};
        load(json{{"objects", {{{"name", "Platform"}, {"position", {-20, 1, 0}}, {"children", {leaf}}}}}}.dump());
    }
    HomedoorLnew* leaf() { return on<HomedoorLnew>("HomeL"); }
    float x() { return object("HomeL").localPosition().x; }
    // The flag comes in by reference because the leaf clears it while the frames run. The log must
    // be empty on entry: it is checked before each frame, so the line can only stem from the last
    // one. After 2000 frames the loop gives up, and the check for the line then fails. The log is
    // emptied at the end so that a second run can follow.
    int runUntilCleared(const bool& flag, const std::string& line) {
        int n = 0;
        while (flag && n < 2000) {
            EXPECT_TRUE(events.lines().empty()) << "frame " << n;
            engine_->runFrame(kDt);
            ++n;
        }
        EXPECT_EQ(events.lines(), (std::vector<std::string>{line}));
        events.clear();
        return n;
    }
};

TEST_F(HomedoorLnewTest, StartPlacesTheLeafAtItsLocalClosedPosition) {
    loadPlatform();
    engine_->runFrame(kDt);
    EXPECT_EQ(object("HomeL").localPosition(), (platform::Vec3{39.9f, 2.8f, 2.22f}));
    // Parent plus local position: -20 + 39.9 = 19.9 and 1 + 2.8 = 3.8.
    EXPECT_EQ(object("HomeL").position(), (platform::Vec3{19.9f, 3.8f, 2.22f}));
}

TEST_F(HomedoorLnewTest, OpensTowardsMinusXAndClosesBackWithOneStepPastEachEnd) {
    // Set to false beforehand, because a leaf that wrote this flag on closing would turn it true
    // and fail the last check.
    HomedorrRnew::homedoorclosed = false;
    loadPlatform();
    engine_->runFrame(kDt);
    leaf()->TappedOpen();
    ASSERT_TRUE(leaf()->isOpen);
    engine_->runFrame(kDt);
    EXPECT_EQ(x(), 39.9f - kStep);
    // 325 steps reach 36.0914, at or below 36.1; the next frame ends the run and moves once more.
    EXPECT_EQ(1 + runUntilCleared(leaf()->isOpen, "Opened"), 326);
    // 326 steps make 3.8203125, so the leaf rests at about 36.0797, one step beyond the place
    // where the end was noticed.
    EXPECT_EQ(x(), 39.9f - 326 * kStep);

    leaf()->TappedClose();
    ASSERT_TRUE(leaf()->isClose);
    // Back on 39.9 after 326 steps, which is not beyond it; one more, then the end.
    EXPECT_EQ(runUntilCleared(leaf()->isClose, "Closed"), 328);
    // The ending frame sets the leaf to 39.9 and then still adds its step. Without that reset the
    // 328 steps back would leave it two steps past 39.9 instead of one.
    EXPECT_EQ(object("HomeL").localPosition(), (platform::Vec3{39.9f + kStep, 2.8f, 2.22f}));
    engine_->runFrame(kDt);
    EXPECT_EQ(x(), 39.9f + kStep) << "stopped";
    EXPECT_FALSE(HomedorrRnew::homedoorclosed) << "only the right leaf decides it";
}

// A local x to command from, the command to give, and whether it should start a movement.
struct CommandCase {
    float x;
    bool open;
    bool moves;
};

class HomedoorLnewCommand : public HomedoorLnewTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(HomedoorLnewCommand, CommandsAtTheirEndStartNoMovement) {
    const CommandCase& c = GetParam();
    loadPlatform();
    engine_->runFrame(kDt);
    object("HomeL").setLocalPosition({c.x, 2.8f, 2.22f});
    // The opposite movement is switched on first, so the test also shows that a command clears it
    // even where it starts nothing itself.
    leaf()->isOpen = !c.open;
    leaf()->isClose = c.open;
    if (c.open) leaf()->TappedOpen();
    else leaf()->TappedClose();
    EXPECT_EQ(leaf()->isOpen, c.open && c.moves);
    EXPECT_EQ(leaf()->isClose, !c.open && c.moves);
}

// The limits 36.1 and 39.9 count as already arrived, and so do places beyond them such as 35.0 and
// 40.5. The nearest float on the inner side still starts a movement.
INSTANTIATE_TEST_SUITE_P(, HomedoorLnewCommand,
                         ::testing::Values(CommandCase{36.1f, true, false}, CommandCase{35.0f, true, false},
                                           CommandCase{std::nextafter(36.1f, 40.0f), true, true},
                                           CommandCase{39.9f, true, true}, CommandCase{39.9f, false, false},
                                           CommandCase{40.5f, false, false},
                                           CommandCase{std::nextafter(39.9f, 0.0f), false, true},
                                           CommandCase{36.1f, false, true}),
                         [](const auto& i) {
                             return testnames::caseName(i.param.open ? "Open" : "Close", "At", i.param.x,
                                                        i.param.moves ? "Moves" : "Stays");
                         });

struct EndCase {
    float x;
    bool opening;  // else closing
    bool ends;     // the run ends in this frame
};

class HomedoorLnewTestEnd : public HomedoorLnewTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HomedoorLnewTestEnd, EndTestAtItsExactThreshold) {
    const EndCase& c = GetParam();
    loadPlatform();
    engine_->runFrame(kDt);
    object("HomeL").setLocalPosition({c.x, 2.8f, 2.22f});
    events.clear();
    // Set directly, because TappedOpen at 36.1 and TappedClose at 39.9 start no movement and the
    // end test would never run.
    if (c.opening) leaf()->isOpen = true;
    else leaf()->isClose = true;
    engine_->runFrame(kDt);
    EXPECT_EQ(c.opening ? leaf()->isOpen : leaf()->isClose, !c.ends);
    EXPECT_EQ(events.lines(), c.ends ? std::vector<std::string>{c.opening ? "Opened" : "Closed"} : std::vector<std::string>{});
}

// The two ends differ: opening ends at 36.1 itself, while closing goes on at exactly 39.9 and ends
// only beyond it. This is why a full closing needs one more step than the distance suggests.
INSTANTIATE_TEST_SUITE_P(, HomedoorLnewTestEnd,
                         ::testing::Values(EndCase{36.1f, true, true}, EndCase{std::nextafter(36.1f, 40.0f), true, false},
                                           EndCase{39.9f, false, false}, EndCase{std::nextafter(39.9f, 40.0f), false, true}),
                         [](const auto& i) {
                             return testnames::caseName(i.param.opening ? "Opening" : "Closing", "At",
                                                        i.param.x, i.param.ends ? "Ends" : "GoesOn");
                         });

}  // namespace
}  // namespace game
