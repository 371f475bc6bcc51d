// Right classic platform-door panel: local travel, end quirks, status marks and the
// platform-door state the classic buzzer reads.
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "classic/HomedoorR.h"
#include "classic/Main2.h"
#include "game/tests/game_fixture.h"
#include "tests/case_name.h"

namespace game {
namespace {

using nlohmann::json;

// Drives the right panel, which opens towards +x from 0.406, and checks the state it publishes for
// others. Each frame judges the closed zone from the position before the move, writing the static
// homedoorclosed and showing or hiding DoorOK, and sets the stop mark from the static
// Main2::BackSpeed. A press sets isOpen or isClose, and the run ends with a logged line and one
// last move. Because the first frame places the panel and the statics outlive a scene, tests
// prepare their inputs around that frame.
constexpr float kOpenDt = 1.0f / 64.0f;
constexpr float kCloseDt = 1.0f / 50.0f;  // another step, so the closing does not end on 0.406 exactly

class HomedoorRTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The speed is static and would otherwise carry over from an earlier test into the stop
        // mark.
        Main2::BackSpeed = 0;
    }
    // The two marks are ordinary objects in the scene, and the panel's fields refer to them by
    // name. The parent's offset again separates local from world positions.
    void loadPanel() {
        json panel = {{"name", "HomeR"},
                      {"behaviours",
                       {{{"class", "HomedoorR"}, {"fields", {{"DoorOK", "DoorOK"}, {"TeishiitiOK", "TeishiitiOK"}}}}}}};
        load(json{{"objects",
                   {{{"name", "Platform"}, {"position", {30, 0, -2}}, {"children", {panel}}},
                    {{"name", "DoorOK"}},
                    {{"name", "TeishiitiOK"}}}}}
                 .dump(),
             "Stage05");
    }
    HomedoorR* panel() { return on<HomedoorR>("HomeR"); }
    float x() { return object("HomeR").localPosition().x; }
    /// Runs frames while `flag` holds; the end line must come in the last of them only.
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

TEST_F(HomedoorRTest, ClosedFromTheFirstFrameWithDoorOKShownAndTheStartPositionLocal) {
    HomedoorR::homedoorclosed = false;  // left by an earlier stage: the first frame recomputes it
    loadPanel();
    // Loading alone runs no frame, so the value left from before is still there.
    EXPECT_FALSE(HomedoorR::homedoorclosed) << "the start does not touch it";
    engine_->runFrame(kOpenDt);
    EXPECT_EQ(object("HomeR").localPosition(), (platform::Vec3{0.406f, 1.4f, 0.2f}));
    // The parent at (30, 0, -2) is added: 30 + 0.406 and -2 + 0.2.
    EXPECT_EQ(object("HomeR").position(), (platform::Vec3{30.406f, 1.4f, -1.8f}));
    EXPECT_TRUE(HomedoorR::homedoorclosed);
    EXPECT_TRUE(object("DoorOK").shown());
}

TEST_F(HomedoorRTest, StartHidesDoorOKForAPanelThatDoesNotStartClosed) {
    loadPanel();
    // Hidden at start and, with the panel open on the first frame, left hidden.
    object("HomeR").setLocalPosition({0.5f, 1.4f, 0.2f});
    engine_->runFrame(0);  // start only: a zero frame moves nothing
    EXPECT_TRUE(object("DoorOK").shown()) << "the start put it back at 0.406";
    // 0.41 is only just past the zone limit of 0.4065 and far from the open end at 0.45, yet it no
    // longer counts as closed.
    object("HomeR").setLocalPosition({0.41f, 1.4f, 0.2f});
    engine_->runFrame(kOpenDt);
    EXPECT_FALSE(object("DoorOK").shown());
    EXPECT_FALSE(HomedoorR::homedoorclosed);
}

struct SpeedCase {
    float backSpeed;
    bool shown;
};

class HomedoorRStopMark : public HomedoorRTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(HomedoorRStopMark, StopPositionMarkWhileTheSceneryIsBelow17) {
    loadPanel();
    // Starts from the wrong state, so the frame has to change the mark for the test to pass.
    object("TeishiitiOK").setShown(!GetParam().shown);
    Main2::BackSpeed = GetParam().backSpeed;
    engine_->runFrame(kOpenDt);
    EXPECT_EQ(object("TeishiitiOK").shown(), GetParam().shown);
}

// The limit is 1.7 and is exclusive: the float just below it still shows the mark, 1.7 itself
// hides it.
INSTANTIATE_TEST_SUITE_P(, HomedoorRStopMark,
                         ::testing::Values(SpeedCase{0, true}, SpeedCase{1.2f, true},
                                           SpeedCase{std::nextafter(1.7f, 0.0f), true}, SpeedCase{1.7f, false},
                                           SpeedCase{8, false}),
                         [](const auto& i) {
                             return testnames::caseName("Speed", i.param.backSpeed,
                                                        i.param.shown ? "MarkShown" : "MarkHidden");
                         });

struct ZoneCase {
    float x;
    bool closed;
};

class HomedoorRZone : public HomedoorRTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(HomedoorRZone, ClosedUpTo04065) {
    loadPanel();
    engine_->runFrame(kOpenDt);
    object("HomeR").setLocalPosition({GetParam().x, 1.4f, 0.2f});
    // Flag and mark are both preset to the opposite, so neither can pass by being left alone.
    HomedoorR::homedoorclosed = !GetParam().closed;
    object("DoorOK").setShown(!GetParam().closed);
    engine_->runFrame(kOpenDt);
    EXPECT_EQ(HomedoorR::homedoorclosed, GetParam().closed);
    EXPECT_EQ(object("DoorOK").shown(), GetParam().closed);
}

// The limit is inclusive and there is no lower bound among the cases: 0.39, short of the closed
// position, still counts as closed. This matters because a closing run comes to rest below 0.406.
INSTANTIATE_TEST_SUITE_P(, HomedoorRZone,
                         ::testing::Values(ZoneCase{0.39f, true}, ZoneCase{0.406f, true}, ZoneCase{0.4065f, true},
                                           ZoneCase{std::nextafter(0.4065f, 1.0f), false}, ZoneCase{0.45f, false}),
                         [](const auto& i) {
                             return testnames::caseName("At", i.param.x, i.param.closed ? "Closed" : "Open");
                         });

TEST_F(HomedoorRTest, OpensAndClosesWithTheEndTestBeforeTheMove) {
    loadPanel();
    engine_->runFrame(kOpenDt);
    panel()->TappedOpen();
    ASSERT_TRUE(panel()->isOpen);
    engine_->runFrame(kOpenDt);
    // The zone is judged before the move, so this frame still sees 0.406 although it leaves the
    // panel at 0.4177.
    EXPECT_TRUE(HomedoorR::homedoorclosed) << "the first frame saw the closed panel";
    engine_->runFrame(kOpenDt);
    // The second frame starts at 0.4177, beyond 0.4065, and reports the panel as open.
    EXPECT_FALSE(HomedoorR::homedoorclosed);
    EXPECT_FALSE(object("DoorOK").shown());
    // Four steps reach 0.4529; the fifth frame ends the run and still moves once.
    EXPECT_EQ(2 + runUntilCleared(panel()->isOpen, kOpenDt, "Opened"), 5);
    EXPECT_NEAR(x(), 0.406f + 5 * 0.75f * kOpenDt, 1e-6);

    panel()->TappedClose();
    ASSERT_TRUE(panel()->isClose);
    // Four steps reach 0.4046; the fifth frame sets the panel down and moves it once more.
    EXPECT_EQ(runUntilCleared(panel()->isClose, kCloseDt, "Closed"), 5);
    // The panel was set on 0.406 and moved on by 0.015, so it rests at 0.391.
    EXPECT_NEAR(x(), 0.406f - 0.75f * kCloseDt, 1e-6);
    EXPECT_EQ(object("HomeR").localPosition().y, 1.4f);
    // The last frame began at 0.4046, already inside the zone, so the state is right as soon as
    // the run ends.
    EXPECT_TRUE(HomedoorR::homedoorclosed);
    EXPECT_TRUE(object("DoorOK").shown());
    const float rest = x();
    engine_->runFrame(kCloseDt);
    EXPECT_EQ(x(), rest) << "stopped";
    EXPECT_TRUE(HomedoorR::homedoorclosed) << "one step inside still counts as closed";
}

struct CommandCase {
    float x;
    bool open;
    // Whether the press starts a run from this position.
    bool moves;
};

class HomedoorRCommand : public HomedoorRTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(HomedoorRCommand, CommandsAtTheirEndDoNothing) {
    const CommandCase& c = GetParam();
    loadPanel();
    engine_->runFrame(kOpenDt);
    // Has to follow the first frame, whose start places the panel at 0.406.
    object("HomeR").setLocalPosition({c.x, 1.4f, 0.2f});
    // With the opposite flag set beforehand, a refused press must still clear it: opening at 0.47
    // ends with both flags false.
    panel()->isOpen = !c.open;
    panel()->isClose = c.open;
    if (c.open) panel()->TappedOpen();
    else panel()->TappedClose();
    EXPECT_EQ(panel()->isOpen, c.open && c.moves);
    EXPECT_EQ(panel()->isClose, !c.open && c.moves);
}

// Here the directions are mirrored: opening is refused at 0.45 or more and closing at 0.406 or
// less. 0.391 is where a finished closing run rests, so a second close press there does nothing.
INSTANTIATE_TEST_SUITE_P(, HomedoorRCommand,
                         ::testing::Values(CommandCase{0.45f, true, false}, CommandCase{0.47f, true, false},
                                           CommandCase{std::nextafter(0.45f, 0.0f), true, true},
                                           CommandCase{0.406f, true, true}, CommandCase{0.406f, false, false},
                                           CommandCase{0.391f, false, false},
                                           CommandCase{std::nextafter(0.406f, 1.0f), false, true},
                                           CommandCase{0.45f, false, true}),
                         [](const auto& i) {
                             return testnames::caseName(i.param.open ? "Open" : "Close", "At", i.param.x,
                                                        i.param.moves ? "Moves" : "Stays");
                         });

TEST_F(HomedoorRTest, CloseDuringOpeningRunsBackAtOnce) {
    loadPanel();
    engine_->runFrame(kOpenDt);
    panel()->TappedOpen();
    engine_->runFrame(kOpenDt);
    engine_->runFrame(kOpenDt);
    // Two steps from 0.406 reach 0.4294, short of the open end, so the run is still going when the
    // close press comes.
    const float at = x();
    panel()->TappedClose();
    EXPECT_FALSE(panel()->isOpen);
    EXPECT_TRUE(panel()->isClose);
    engine_->runFrame(kOpenDt);
    // The next frame already moves back, from 0.4294 to 0.4177.
    EXPECT_NEAR(x(), at - 0.75f * kOpenDt, 1e-6);
}

struct EndCase {
    float x;
    bool opening;  // else closing
    bool ends;     // the run ends in this frame
};

class HomedoorRTestEnd : public HomedoorRTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HomedoorRTestEnd, EndTestAtItsExactThreshold) {
    const EndCase& c = GetParam();
    loadPanel();
    engine_->runFrame(kOpenDt);
    object("HomeR").setLocalPosition({c.x, 1.4f, 0.2f});
    events.clear();
    // The flag is set without a press, because a press at the end position would be refused.
    if (c.opening) panel()->isOpen = true;
    else panel()->isClose = true;
    engine_->runFrame(kOpenDt);
    EXPECT_EQ(c.opening ? panel()->isOpen : panel()->isClose, !c.ends);
    EXPECT_EQ(events.lines(), c.ends ? std::vector<std::string>{c.opening ? "Opened" : "Closed"} : std::vector<std::string>{});
}

// Opening ends at 0.45 itself, closing only below 0.406. At exactly 0.406 a closing run goes on
// for one more frame, while a close press there is refused.
INSTANTIATE_TEST_SUITE_P(, HomedoorRTestEnd,
                         ::testing::Values(EndCase{0.45f, true, true}, EndCase{std::nextafter(0.45f, 0.0f), true, false},
                                           EndCase{0.406f, false, false}, EndCase{std::nextafter(0.406f, 0.0f), false, true}),
                         [](const auto& i) {
                             return testnames::caseName(i.param.opening ? "Opening" : "Closing", "At",
                                                        i.param.x, i.param.ends ? "Ends" : "GoesOn");
                         });

}  // namespace
}  // namespace game
