// Right platform-door leaf of the subway run: local travel, end quirks, indicators and
// the platform-door state the buzzer and the signal read.
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "doors/HomedorrRnew.h"
#include "game/tests/game_fixture.h"
#include "passengers/Human1.h"
#include "run/ZarnoMain.h"
#include "tests/case_name.h"

namespace game {
namespace {

using nlohmann::json;

// Steps of 0.75 / 64 = 3/256 are exact for floats between 32 and 64, so the leaf's positions
// are exact and the frame counts below are too.
constexpr float kDt = 1.0f / 64.0f;
// Travel in one frame; opening adds it to the local x and closing takes it away, the reverse of
// the left leaf.
constexpr float kStep = 0.75f * kDt;

// The parent stands at (100, 0, 5) and the leaf at local x 1, neither of which matches the closed
// position. The start therefore has to move the leaf, and has to do so in local coordinates, for
// the position checks to hold.
std::string platformScene() {
    json leaf = {{"name", "HomeR"},
                 {"position", {1, 0, 0}},
                 {"behaviours",
                  {{{"class", "HomedorrRnew"},
                    {"fields", {{"DoorOK", "DoorOK"}, {"TeishiitiOK", "TeishiitiOK"}, {"homedoorKeikoku", "Keikoku"}}}}}}};
    json objects = json::array({{{"name", "Platform"}, {"position", {100, 0, 5}}, {"children", {leaf}}},
                                {{"name", "DoorOK"}},
                                {{"name", "TeishiitiOK"}},
                                {{"name", "Keikoku"}}});
    return json{{"objects", objects}}.dump();
}

// Runs the right leaf together with its three indicator objects. Besides the leaf's own flags, the
// tests set two class-level inputs, the train speed and the caught passenger, and read the
// class-level verdict homedoorclosed.
class HomedorrRnewTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // These two values belong to classes, not to objects of the scene, so what one test sets
        // would still be there in the next. The base state is a standing train with nobody caught.
        ZarnoMain::BackSpeed = 0;
        Human1::homedoorhasami = false;
    }
    void loadPlatform() { load(platformScene()); }
    HomedorrRnew* leaf() { return on<HomedorrRnew>("HomeR"); }
    float x() { return object("HomeR").localPosition().x; }
    void placeAt(float lx) { object("HomeR").setLocalPosition({lx, 2.8f, 2.22f}); }
    bool shown(std::string_view name) { return object(name).shown(); }
    /// Frames run until `flag` clears, checking that the end line is written in that frame only.
    int runUntilCleared(const bool& flag, const std::string& line) {
        int n = 0;
        // After 2000 frames the loop gives up on a flag that never clears; no line has been
        // written then, so the check below fails.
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

TEST_F(HomedorrRnewTest, StartPlacesTheLeafInLocalCoordinatesAndTheFirstFrameShowsDoorOK) {
    loadPlatform();
    EXPECT_TRUE(HomedorrRnew::homedoorclosed) << "true at class load, before any frame";
    engine_->runFrame(kDt);
    EXPECT_EQ(object("HomeR").localPosition(), (platform::Vec3{32.8f, 2.8f, 2.22f}));
    // Parent plus local position: 100 + 32.8 = 132.8 and 5 + 2.22 = 7.22.
    EXPECT_EQ(object("HomeR").position(), (platform::Vec3{132.8f, 2.8f, 7.22f}));
    EXPECT_TRUE(shown("DoorOK"));
    EXPECT_FALSE(shown("Keikoku"));
    EXPECT_TRUE(HomedorrRnew::homedoorclosed);
    EXPECT_FALSE(leaf()->isOpen);
    EXPECT_FALSE(leaf()->isClose);
}

TEST_F(HomedorrRnewTest, SceneStartNeitherResetsTheStateNorShowsTheWarning) {
    // A passenger left in the doorway by the previous run keeps the last verdict.
    HomedorrRnew::homedoorclosed = false;
    // With a caught passenger the frame must leave homedoorclosed alone, so the false planted
    // above survives unless the start overwrites it.
    Human1::homedoorhasami = true;
    loadPlatform();
    // Hidden by hand, so that the warning seen after the frame must have been switched on by that
    // frame.
    object("Keikoku").hide();
    engine_->runFrame(kDt);
    EXPECT_FALSE(HomedorrRnew::homedoorclosed);
    EXPECT_FALSE(shown("DoorOK")) << "hidden by the start and kept hidden";
    EXPECT_TRUE(shown("Keikoku"));
}

// A train speed and whether the stop mark should be shown at it.
struct SpeedCase {
    float backSpeed;
    bool shown;
};

class HomedorrRnewStopMark : public HomedorrRnewTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(HomedorrRnewStopMark, StopPositionMarkBelowSpeed17) {
    loadPlatform();
    // The mark starts in the opposite state, so a frame that left it untouched would fail both
    // kinds of case.
    object("TeishiitiOK").setShown(!GetParam().shown);
    ZarnoMain::BackSpeed = GetParam().backSpeed;
    engine_->runFrame(kDt);
    EXPECT_EQ(shown("TeishiitiOK"), GetParam().shown);
}

// The limit itself hides the mark: 1.7 is hidden and the nearest float below it is shown. The sign
// is not dropped, so -1 counts as below the limit.
INSTANTIATE_TEST_SUITE_P(, HomedorrRnewStopMark,
                         ::testing::Values(SpeedCase{0, true}, SpeedCase{1.0f, true},
                                           SpeedCase{std::nextafter(1.7f, 0.0f), true}, SpeedCase{1.7f, false},
                                           SpeedCase{2.5f, false}, SpeedCase{-1.0f, true}),
                         [](const auto& i) {
                             return testnames::caseName("Speed", i.param.backSpeed,
                                                        i.param.shown ? "MarkShown" : "MarkHidden");
                         });

// The first three values are set before one frame runs, the last three are expected after it.
struct ZoneCase {
    float x;
    bool hasami;
    bool before;  // homedoorclosed before the frame
    bool closed;  // after it
    bool doorOK;
    bool keikoku;
};

class HomedorrRnewZone : public HomedorrRnewTest, public ::testing::WithParamInterface<ZoneCase> {};

// Three outcomes are covered. Beyond 32.81 the verdict turns false and both indicators are hidden,
// passenger or not. Inside the zone with nobody caught, the verdict turns true and DoorOK is
// shown. Inside the zone with a passenger caught, the verdict keeps its old value, DoorOK is
// hidden and Keikoku is shown.
TEST_P(HomedorrRnewZone, ClosedZoneUpTo3281AndACaughtPassengerKeepsTheVerdict) {
    const ZoneCase& c = GetParam();
    loadPlatform();
    engine_->runFrame(kDt);
    // Placed only after the first frame, because the start would put the leaf back to 32.8.
    placeAt(c.x);
    Human1::homedoorhasami = c.hasami;
    HomedorrRnew::homedoorclosed = c.before;
    // Both indicators begin opposite to what is expected, so the frame has to write them.
    object("DoorOK").setShown(!c.doorOK);
    object("Keikoku").setShown(!c.keikoku);
    engine_->runFrame(kDt);
    EXPECT_EQ(HomedorrRnew::homedoorclosed, c.closed);
    EXPECT_EQ(shown("DoorOK"), c.doorOK);
    EXPECT_EQ(shown("Keikoku"), c.keikoku);
    EXPECT_EQ(x(), c.x) << "no command, no movement";
}

// The case 32.81, caught, closed before shows that DoorOK is no plain copy of the verdict:
// homedoorclosed stays true while DoorOK goes dark. Its neighbour with false before differs in
// nothing but the kept verdict.
INSTANTIATE_TEST_SUITE_P(
    , HomedorrRnewZone,
    ::testing::Values(ZoneCase{32.8f, false, false, true, true, false}, ZoneCase{32.81f, false, false, true, true, false},
                      ZoneCase{std::nextafter(32.81f, 40.0f), false, true, false, false, false},
                      ZoneCase{34.0f, false, true, false, false, false}, ZoneCase{32.0f, false, false, true, true, false},
                      ZoneCase{32.81f, true, false, false, false, true}, ZoneCase{32.81f, true, true, true, false, true},
                      ZoneCase{34.0f, true, true, false, false, false}),
    [](const auto& i) {
        return testnames::caseName("At", i.param.x, i.param.hasami ? "Caught" : "Clear",
                                   i.param.before ? "WasClosed" : "WasOpen");
    });

TEST_F(HomedorrRnewTest, OpeningStopsOneStepPastTheEndAndTheStateTurnsOnTheSecondFrame) {
    loadPlatform();
    engine_->runFrame(kDt);
    leaf()->TappedOpen();
    ASSERT_TRUE(leaf()->isOpen);
    engine_->runFrame(kDt);
    // The verdict is formed from the position before the move. This frame judges 32.8 and then
    // moves to 32.8117, which is past 32.81, so the next frame is the first to see an open leaf.
    EXPECT_TRUE(HomedorrRnew::homedoorclosed) << "the first frame still saw the closed leaf";
    EXPECT_TRUE(shown("DoorOK"));
    engine_->runFrame(kDt);
    EXPECT_FALSE(HomedorrRnew::homedoorclosed);
    EXPECT_FALSE(shown("DoorOK"));
    EXPECT_FALSE(shown("Keikoku"));

    // 265 steps reach 35.9055; the frame after sees it, says so, and still moves once.
    const int frames = 2 + runUntilCleared(leaf()->isOpen, "Opened");
    // The two frames run above belong to the same opening and are added to the count: 265 steps to
    // reach the end and one frame that notices it.
    EXPECT_EQ(frames, 266);
    // 266 steps make 3.1171875, so the leaf rests at about 35.9172.
    EXPECT_EQ(x(), 32.8f + 266 * kStep);
    engine_->runFrame(kDt);
    EXPECT_EQ(x(), 32.8f + 266 * kStep) << "stopped";
}

TEST_F(HomedorrRnewTest, ClosingIsSetDownAtTheEndAndStillMovedOneStepInsideTheClosedZone) {
    loadPlatform();
    engine_->runFrame(kDt);
    leaf()->TappedOpen();
    runUntilCleared(leaf()->isOpen, "Opened");
    leaf()->TappedClose();
    ASSERT_TRUE(leaf()->isClose);
    // Back on 32.8 after 266 steps, which is not below it; one more, then the end.
    EXPECT_EQ(runUntilCleared(leaf()->isClose, "Closed"), 268);
    // The ending frame sets the leaf to 32.8 and then still takes its step away, giving about
    // 32.7883. That is inside the closed zone, so the verdict below holds.
    EXPECT_EQ(object("HomeR").localPosition(), (platform::Vec3{32.8f - kStep, 2.8f, 2.22f}));
    EXPECT_TRUE(HomedorrRnew::homedoorclosed);
    EXPECT_TRUE(shown("DoorOK"));
    engine_->runFrame(kDt);
    EXPECT_EQ(x(), 32.8f - kStep) << "stopped";
}

TEST_F(HomedorrRnewTest, PassengerCaughtWhileClosingKeepsTheDoorUnprovedUntilGone) {
    loadPlatform();
    engine_->runFrame(kDt);
    leaf()->TappedOpen();
    runUntilCleared(leaf()->isOpen, "Opened");
    // Set before the close command, so the leaf enters the closed zone with the passenger already
    // there and the verdict keeps the false it got while open.
    Human1::homedoorhasami = true;
    leaf()->TappedClose();
    runUntilCleared(leaf()->isClose, "Closed");
    // Further frames show that the verdict does not come round by itself once the leaf stands
    // still.
    for (int i = 0; i < 30; ++i) engine_->runFrame(kDt);
    // The leaf has arrived, so the passenger alone holds back the verdict.
    EXPECT_LE(x(), 32.81f);
    EXPECT_FALSE(HomedorrRnew::homedoorclosed);
    EXPECT_FALSE(shown("DoorOK"));
    EXPECT_TRUE(shown("Keikoku"));
    Human1::homedoorhasami = false;
    // One frame is enough: the verdict is formed anew from position and passenger, with no further
    // command.
    engine_->runFrame(kDt);
    EXPECT_TRUE(HomedorrRnew::homedoorclosed);
    EXPECT_TRUE(shown("DoorOK"));
    EXPECT_FALSE(shown("Keikoku"));
}

struct CommandCase {
    float x;
    bool open;     // TappedOpen, else TappedClose
    bool moves;
};

class HomedorrRnewCommand : public HomedorrRnewTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(HomedorrRnewCommand, CommandsAtTheirEndStartNoMovement) {
    const CommandCase& c = GetParam();
    loadPlatform();
    // The start has to be over before the leaf is placed, or it would move it back to 32.8.
    engine_->runFrame(kDt);
    placeAt(c.x);
    // The opposite movement is under way; any command stops it.
    leaf()->isOpen = !c.open;
    leaf()->isClose = c.open;
    if (c.open) leaf()->TappedOpen();
    else leaf()->TappedClose();
    EXPECT_EQ(leaf()->isOpen, c.open && c.moves);
    EXPECT_EQ(leaf()->isClose, !c.open && c.moves);
}

// The limits 35.9 and 32.8 count as already arrived, and so do 36.2 and 32.5 beyond them; the
// nearest float on the inner side still starts a movement. A leaf at one end accepts the command
// towards the other.
INSTANTIATE_TEST_SUITE_P(, HomedorrRnewCommand,
                         ::testing::Values(CommandCase{35.9f, true, false}, CommandCase{36.2f, true, false},
                                           CommandCase{std::nextafter(35.9f, 0.0f), true, true},
                                           CommandCase{32.8f, true, true}, CommandCase{32.8f, false, false},
                                           CommandCase{32.5f, false, false},
                                           CommandCase{std::nextafter(32.8f, 40.0f), false, true},
                                           CommandCase{35.9f, false, true}),
                         [](const auto& i) {
                             return testnames::caseName(i.param.open ? "Open" : "Close", "At", i.param.x,
                                                        i.param.moves ? "Moves" : "Stays");
                         });

TEST_F(HomedorrRnewTest, ACommandInMidTravelReversesTheLeafAtOnce) {
    loadPlatform();
    engine_->runFrame(kDt);
    leaf()->TappedOpen();
    // 100 steps make 1.171875, which puts the leaf at about 33.9719, well between the two ends.
    for (int i = 0; i < 100; ++i) engine_->runFrame(kDt);
    const float at = x();
    leaf()->TappedClose();
    EXPECT_FALSE(leaf()->isOpen);
    engine_->runFrame(kDt);
    EXPECT_EQ(x(), at - kStep);
    leaf()->TappedOpen();
    EXPECT_FALSE(leaf()->isClose);
    engine_->runFrame(kDt);
    // One step back and one forward meet on the very same float, since the steps are exact in this
    // range.
    EXPECT_EQ(x(), at);
}

// A local x, the direction under way and whether the next frame should end it.
struct EndCase {
    float x;
    bool opening;  // else closing
    bool ends;     // the run ends in this frame
};

class HomedorrRnewTestEnd : public HomedorrRnewTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HomedorrRnewTestEnd, EndTestAtItsExactThreshold) {
    const EndCase& c = GetParam();
    loadPlatform();
    engine_->runFrame(kDt);
    object("HomeR").setLocalPosition({c.x, 2.8f, 2.22f});
    // Emptied after the first frame, so that only the frame under test can add a line.
    events.clear();
    // Set directly, because TappedOpen at 35.9 and TappedClose at 32.8 start nothing and the end
    // test would not be reached.
    if (c.opening) leaf()->isOpen = true;
    else leaf()->isClose = true;
    engine_->runFrame(kDt);
    EXPECT_EQ(c.opening ? leaf()->isOpen : leaf()->isClose, !c.ends);
    EXPECT_EQ(events.lines(), c.ends ? std::vector<std::string>{c.opening ? "Opened" : "Closed"} : std::vector<std::string>{});
}

// Opening ends at 35.9 itself, but closing goes on at exactly 32.8 and ends only below it. Turning
// either comparison into its neighbour, such as >= into >, makes one of these cases fail.
INSTANTIATE_TEST_SUITE_P(, HomedorrRnewTestEnd,
                         ::testing::Values(EndCase{35.9f, true, true}, EndCase{std::nextafter(35.9f, 0.0f), true, false},
                                           EndCase{32.8f, false, false}, EndCase{std::nextafter(32.8f, 0.0f), false, true}),
                         [](const auto& i) {
                             return testnames::caseName(i.param.opening ? "Opening" : "Closing", "At",
                                                        i.param.x, i.param.ends ? "Ends" : "GoesOn");
                         });

}  // namespace
}  // namespace game
