// Door switch: flags, leaf travel and its timing, lamp draws and lamp timing, sounds,
// vibration and the classic platform doors it drives.
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "classic/HomedoorL.h"
#include "classic/HomedoorR.h"
#include "classic/Main2.h"
#include "doors/RightController.h"
#include "game/tests/game_fixture.h"
#include "platform/random.h"
#include "scoring/PointController.h"
#include "tests/case_name.h"

namespace game {
namespace {

using nlohmann::json;
using RC = RightController;

// Drives a train door switch through small scenes and checks its class-level flags, the leaf's
// position, the lamps and the event log. A command sets a movement flag, frames then move the leaf
// until the flag clears, and the ending frame sets the resting flags and plays the sound. Four
// lamp states drawn during an opening decide which lamps stay lit after the closing, so the lamp
// tests search for a seed that draws the wanted pattern. A frame has to run between loading and
// the first command, because the start resets flags, leaf and buttons.
constexpr float kOpenDt = 1.0f / 64.0f;   // exact in binary: the leaf lands on clean positions
constexpr float kCloseDt = 1.0f / 60.0f;  // another step, so the closing does not end on 1.1 exactly

// Options for the scene built below. With both panel options set, panels wins and the objects get
// their behaviours.
struct SwitchScene {
    bool newsim = true;
    bool panels = false;          // classic platform-door panels on HomedoorR / HomedoorL
    bool panelsWithoutBehaviour = false;
};

// Builds the scene as JSON. Fields refer to other objects by id, such as "aka1", while the tests
// look them up by name, such as "akaright1".
std::string switchScene(const SwitchScene& s) {
    json clips = json::object();
    for (const char* c : {"gan", "push1", "push2", "push3", "push4", "push5", "sound1"}) clips[c] = {{"length", 0.5}};
    json fields = {
        {"Gan", "gan"}, {"newsim", s.newsim}, {"Push01", "push1"}, {"Push02", "push2"}, {"Push03", "push3"},
        {"Push04", "push4"}, {"Push05", "push5"}, {"sound1", "sound1"}, {"OpenObj", "openObj"},
        {"CloseObj", "closeObj"}, {"MoveObj", "moveObj"}, {"akaright1", "aka1"}, {"akaright2", "aka2"},
        {"akaright3", "aka3"}, {"akaright4", "aka4"}, {"Openbuttun", "openButton"},
        {"Closebuttun", "closeButton"}, {"Pointobj", nullptr}, {"HomedoorR", nullptr}, {"HomedoorL", nullptr}};
    json objects = json::array();
    if (s.panels || s.panelsWithoutBehaviour) {
        // Without a panel option these two fields stay null, so most tests also show that the
        // switch works with no platform doors at all.
        fields["HomedoorR"] = "homeR";
        fields["HomedoorL"] = "homeL";
    }
    // The leaf starts away from its closed position and with its command objects shown, so
    // the start has something to reset.
    objects.push_back({{"name", "Door"}, {"id", "door"}, {"position", {2.5, 0, 0}}, {"source", json::object()},
                       {"behaviours", {{{"class", "RightController"}, {"fields", fields}}}}});
    objects.push_back({{"name", "OpenObj"}, {"id", "openObj"}});
    objects.push_back({{"name", "CloseObj"}, {"id", "closeObj"}});
    objects.push_back({{"name", "MoveObj"}, {"id", "moveObj"}});
    for (int i = 1; i <= 4; ++i)
        objects.push_back({{"name", "akaright" + std::to_string(i)}, {"id", "aka" + std::to_string(i)}});
    // The buttons begin the wrong way round, open hidden and close visible, so the start has to
    // swap them. Their click entries lead to the same two methods that the tests call directly.
    objects.push_back({{"name", "OpenButton"}, {"id", "openButton"}, {"shown", false},
                       {"button", {{"onClick", {{{"target", "door"}, {"call", "RightController.TappedOpen"}}}}}}});
    objects.push_back({{"name", "CloseButton"}, {"id", "closeButton"},
                       {"button", {{"onClick", {{{"target", "door"}, {"call", "RightController.TappedClose"}}}}}}});
    if (s.panels) {
        objects.push_back(
            {{"name", "Platform"},
             {"position", {10, 0, 0}},
             {"children",
              {{{"name", "HomeR"}, {"id", "homeR"}, {"behaviours", {{{"class", "HomedoorR"}, {"fields", {{"DoorOK", nullptr}, {"TeishiitiOK", nullptr}}}}}}},
               {{"name", "HomeL"}, {"id", "homeL"}, {"behaviours", {{{"class", "HomedoorL"}}}}}}}});
    } else if (s.panelsWithoutBehaviour) {
        objects.push_back({{"name", "HomeR"}, {"id", "homeR"}});
        objects.push_back({{"name", "HomeL"}, {"id", "homeL"}});
    }
    return json{{"assets", {{"clips", clips}}}, {"objects", objects}}.dump();
}

// The four lamp states a draw with these bounds gives, in the order the switch draws them.
struct Draw {
    // Index 0 is lamp 1. State 1 keeps a lamp lit until the door is opened again, state 3 keeps it
    // lit for a number of frames after the closing, and the other states let it go dark with the
    // closing.
    int aka[4];
    int stuckMask() const { return mask(1); }
    int lateMask() const { return mask(3); }
    // Bit i stands for lamp i + 1, the layout litLamps uses too, so both can be compared directly.
    // States {1, 7, 3, 1} give mask(1) = 0b1001 and mask(3) = 0b0100.
    int mask(int state) const {
        int m = 0;
        for (int i = 0; i < 4; ++i)
            if (aka[i] == state) m |= 1 << i;
        return m;
    }
};

// Repeats the switch's draw outside the engine. Number and order of the calls have to match the
// switch: lamp 1 with bound a, then lamps 2 to 4 with bound b. One call more or less would shift
// the values after it, and the seeds found would no longer give the wanted lamps.
Draw drawWith(std::uint64_t seed, int a, int b) {
    platform::Random r(seed);
    Draw d{};
    d.aka[0] = r.range(1, a);
    for (int i = 1; i < 4; ++i) d.aka[i] = r.range(1, b);
    return d;
}

// Tries seeds upwards from 1, so the same predicate finds the same seed in every run. If none
// fits, the test is marked as failed and 1 is returned, so the caller still goes on with a usable
// number.
template <class Pred>
std::uint64_t findSeed(Pred pred) {
    for (std::uint64_t s = 1; s < 5'000'000; ++s)
        if (pred(s)) return s;
    ADD_FAILURE() << "no seed found";
    return 1;
}

class RightControllerTest : public testing::GameTest {
protected:
    // The scene name matters to the switch: the closing sound and, with newsim off, the bounds of
    // the lamp draw depend on it.
    void loadSwitch(const SwitchScene& s = {}, const std::string& scene = "ZarnoStage") {
        load(switchScene(s), scene);
    }
    RC* sw() { return on<RC>("Door"); }
    float x() { return object("Door").position().x; }
    // Reads the lamps as they are shown after the last frame, lamp 1 in the lowest bit; 0b1111
    // means all four are lit.
    int litLamps() {
        int m = 0;
        for (int i = 1; i <= 4; ++i)
            if (object("akaright" + std::to_string(i)).shown()) m |= 1 << (i - 1);
        return m;
    }
    // Counts since the log was last emptied, so two presses without a clear in between add up.
    int vibrations() { return static_cast<int>(events.of("vibrate").size()); }

    /// Runs frames of `dt` while `flag` holds; returns how many ran.
    int runWhile(const bool& flag, float dt, int limit = 2000) {
        // The flag is a reference to a class-level flag that the frames themselves clear, and the
        // count includes the frame that cleared it. A flag that is already clear gives 0.
        int n = 0;
        while (flag && n < limit) {
            engine_->runFrame(dt);
            ++n;
        }
        EXPECT_LT(n, limit) << "the movement never ended";
        return n;
    }
    int openFully(float dt = kOpenDt) {
        sw()->TappedOpen();
        return runWhile(RC::isOpen, dt);
    }
    int closeFully(float dt = kCloseDt) {
        // At the closed position this command starts nothing, so the loop would end at once with 0
        // frames.
        sw()->TappedClose();
        return runWhile(RC::isClose, dt);
    }
    /// Opens with every frame of the opening drawing from `seed`, so the draw that counts
    /// is the first draw of that seed.
    void openRigged(std::uint64_t seed, float dt = kOpenDt) {
        sw()->TappedOpen();
        int n = 0;
        while (RC::isOpen && n++ < 2000) {
            // Reseeded before each frame, so it does not matter in which frame of the opening the
            // switch draws the states it keeps.
            engine_->random().reseed(seed);
            engine_->runFrame(dt);
        }
    }
};

// ---------------------------------------------------------------- start

TEST_F(RightControllerTest, SceneStartResetsFlagsLeafButtonsAndLamps) {
    // What a previous scene may have left behind.
    RC::Startopen = true;
    RC::isOpen = true;
    RC::isClose = true;
    RC::isOpend = true;
    RC::isOpend2 = true;
    RC::isClosed = false;
    RC::rightoff = false;
    loadSwitch();
    // The lamps are lit before the first frame, so finding them dark after it proves that the
    // start switched them off.
    for (const char* o : {"akaright1", "akaright2", "akaright3", "akaright4"}) ASSERT_TRUE(object(o).shown());

    engine_->runFrame(kOpenDt);

    EXPECT_FALSE(RC::Startopen);
    EXPECT_FALSE(RC::isOpen);
    EXPECT_FALSE(RC::isClose);
    EXPECT_FALSE(RC::isOpend);
    EXPECT_FALSE(RC::isOpend2);
    EXPECT_TRUE(RC::isClosed);
    EXPECT_TRUE(RC::rightoff);
    // The scene put the leaf at (2.5, 0, 0), so all three coordinates have to come from the start.
    EXPECT_EQ(object("Door").position(), (platform::Vec3{1.1f, 2.0f, 0.2f}));
    EXPECT_FALSE(object("OpenObj").shown());
    EXPECT_FALSE(object("CloseObj").shown());
    EXPECT_FALSE(object("MoveObj").shown());
    EXPECT_TRUE(object("OpenButton").shown());
    EXPECT_FALSE(object("CloseButton").shown());
    EXPECT_EQ(litLamps(), 0);
    EXPECT_TRUE(events.played().empty());
}

TEST_F(RightControllerTest, StartopenHoldsUntilTheNextSceneStart) {
    loadSwitch();
    engine_->runFrame(kOpenDt);
    openFully();
    ASSERT_TRUE(RC::Startopen);
    closeFully();
    EXPECT_TRUE(RC::Startopen) << "a closing does not clear it";
    loadSwitch();
    // The start runs with this frame, and Startopen, being class-level, has kept its value from
    // the earlier scene until then.
    engine_->runFrame(kOpenDt);
    EXPECT_FALSE(RC::Startopen);
}

// ---------------------------------------------------------------- travel and timing

TEST_F(RightControllerTest, OpeningTakes173FramesOfASixtyFourthAbout27Seconds) {
    loadSwitch();
    engine_->runFrame(kOpenDt);
    sw()->TappedOpen();
    ASSERT_TRUE(RC::isOpen);

    engine_->runFrame(kOpenDt);
    EXPECT_TRUE(object("MoveObj").shown());
    EXPECT_FALSE(RC::rightoff);
    EXPECT_NEAR(x(), 1.1f + kOpenDt, 1e-5);

    // Fast stretch up to x = 2.8: frames 1 to 109; the frame after it moves at half speed.
    for (int i = 2; i <= 109; ++i) engine_->runFrame(kOpenDt);
    // 109 full steps of 1/64 make 1.703125, and 1.1 + 1.703125 = 2.803125, the first position
    // above 2.8.
    EXPECT_NEAR(x(), 2.803125f, 1e-5);
    engine_->runFrame(kOpenDt);
    EXPECT_NEAR(x(), 2.803125f + kOpenDt / 2, 1e-5);

    // With frame 110 these are 63 half steps of 1/128, which bring the leaf to 3.2953, just short
    // of 3.3.
    for (int i = 111; i <= 172; ++i) engine_->runFrame(kOpenDt);
    EXPECT_TRUE(RC::isOpen);
    EXPECT_FALSE(RC::isOpend);
    EXPECT_FALSE(RC::Startopen);
    EXPECT_EQ(events.played(), (std::vector<std::string>{"gan"}));

    engine_->runFrame(kOpenDt);  // frame 173
    EXPECT_FALSE(RC::isOpen);
    EXPECT_TRUE(RC::isOpend);
    EXPECT_TRUE(RC::isOpend2);
    EXPECT_TRUE(RC::Startopen);
    EXPECT_FALSE(RC::rightoff);
    EXPECT_FALSE(object("MoveObj").shown());
    // The 64th half step reaches 3.303125. Arrival and end fall into the same frame here, unlike
    // the platform leaves, which notice the end one frame later. The leaf is not set back to 3.3,
    // so closings start from this value.
    EXPECT_NEAR(x(), 3.303125f, 1e-5);
    EXPECT_NEAR(173 * kOpenDt, 2.7f, 0.02f);
    EXPECT_EQ(events.played(), (std::vector<std::string>{"gan", "push2"}));

    // An open door stays where it is.
    engine_->runFrame(kOpenDt);
    EXPECT_NEAR(x(), 3.303125f, 1e-5);
    EXPECT_EQ(litLamps(), 0b1111);
}

TEST_F(RightControllerTest, ClosingFromFullyOpenTakes156FramesOfASixtiethAbout26Seconds) {
    // Train 3 closes with push3, which differs from the push2 of the opening, so the last check
    // can tell the two sounds apart.
    store().set("train", 3);
    loadSwitch();
    engine_->runFrame(kOpenDt);
    openFully();
    events.clear();
    sw()->TappedClose();
    ASSERT_TRUE(RC::isClose);
    EXPECT_FALSE(RC::isOpend2) << "cleared at once by the close command";
    EXPECT_TRUE(RC::isOpend);

    for (int i = 1; i <= 109; ++i) engine_->runFrame(kCloseDt);
    // 108 steps of 1/60 leave 1.5031, still above 1.5; the 109th leaves 1.4865, and from there on
    // the leaf moves at half speed.
    EXPECT_NEAR(x(), 3.303125f - 109 * kCloseDt, 1e-4);  // fast down to below 1.5
    engine_->runFrame(kCloseDt);
    EXPECT_NEAR(x(), 3.303125f - 109 * kCloseDt - kCloseDt / 2, 1e-4);

    for (int i = 111; i <= 155; ++i) engine_->runFrame(kCloseDt);
    EXPECT_TRUE(RC::isClose);
    EXPECT_TRUE(RC::isOpend) << "a closing leaves it set until it completes";
    EXPECT_TRUE(object("MoveObj").shown());
    EXPECT_FALSE(RC::rightoff);

    engine_->runFrame(kCloseDt);  // frame 156
    EXPECT_FALSE(RC::isClose);
    EXPECT_FALSE(RC::isOpend);
    EXPECT_TRUE(RC::rightoff);
    EXPECT_FALSE(object("MoveObj").shown());
    // 47 half steps of 1/120 would end at about 1.0948, so the exact 1.1 shows that the leaf is
    // set down at its closed position.
    EXPECT_EQ(object("Door").position(), (platform::Vec3{1.1f, 2.0f, 0.2f}));
    EXPECT_NEAR(156 * kCloseDt, 2.6f, 0.02f);
    EXPECT_EQ(events.played(), (std::vector<std::string>{"gan", "push3"}));
}

TEST_F(RightControllerTest, CloseDuringOpeningTurnsBackAndNeverCountsAsOpened) {
    loadSwitch();
    engine_->runFrame(kOpenDt);
    sw()->TappedOpen();
    // Sixty frames bring the leaf to 2.0375, short of the end, so no opening has completed when
    // the close command comes.
    for (int i = 0; i < 60; ++i) engine_->runFrame(kOpenDt);
    const float turnedAt = x();
    ASSERT_GT(turnedAt, 1.5f);
    sw()->TappedClose();
    EXPECT_FALSE(RC::isOpen);
    EXPECT_TRUE(RC::isClose);
    engine_->runFrame(kOpenDt);
    // At 2.0375 the leaf is above 1.5, so the first frame back moves it a full step.
    EXPECT_NEAR(x(), turnedAt - kOpenDt, 1e-5) << "the leaf turns back at once";
    runWhile(RC::isClose, kCloseDt);
    // These flags are set only when an opening completes, which did not happen, so the turned-back
    // door must leave all three clear.
    EXPECT_FALSE(RC::isOpend);
    EXPECT_FALSE(RC::isOpend2);
    EXPECT_FALSE(RC::Startopen);
    EXPECT_TRUE(RC::rightoff);
    EXPECT_EQ(object("Door").position(), (platform::Vec3{1.1f, 2.0f, 0.2f}));
}

TEST_F(RightControllerTest, OpenDuringClosingTurnsBackWithIsOpendStillSet) {
    loadSwitch();
    engine_->runFrame(kOpenDt);
    openFully();
    sw()->TappedClose();
    // Thirty frames take 0.5 off 3.303125 and leave 2.803125. That is barely above 2.8, so the
    // half-speed check below would not hold with one frame more.
    for (int i = 0; i < 30; ++i) engine_->runFrame(kCloseDt);
    const float turnedAt = x();
    sw()->TappedOpen();
    EXPECT_FALSE(RC::isClose);
    EXPECT_TRUE(RC::isOpen);
    // Only a completed closing clears isOpend. The close command itself cleared isOpend2, which
    // turns true again once the leaf is fully open.
    EXPECT_TRUE(RC::isOpend);
    engine_->runFrame(kCloseDt);
    EXPECT_NEAR(x(), turnedAt + kCloseDt / 2, 1e-5) << "above 2.8 it opens at half speed";
    runWhile(RC::isOpen, kCloseDt);
    EXPECT_TRUE(RC::isOpend2);
    EXPECT_GE(x(), 3.3f);
}

TEST_F(RightControllerTest, CommandsAtTheirEndPositionStartNothingButSwitchTheObjects) {
    loadSwitch();
    engine_->runFrame(kOpenDt);

    // Close at the closed position: no movement, isOpend2 cleared all the same.
    RC::isOpend2 = true;
    sw()->TappedClose();
    EXPECT_FALSE(RC::isClose);
    EXPECT_FALSE(RC::isOpend2);
    EXPECT_TRUE(object("CloseObj").shown());
    EXPECT_FALSE(object("OpenObj").shown());
    EXPECT_TRUE(object("OpenButton").shown());
    EXPECT_FALSE(object("CloseButton").shown());
    EXPECT_TRUE(events.played().empty()) << "the open button was the visible one: no clunk";

    openFully();
    // Emptied so that the sounds of the full opening do not hide a clunk from the next command.
    events.clear();
    // Open at the open position: isOpen stays clear, isOpend as it was.
    sw()->TappedOpen();
    EXPECT_FALSE(RC::isOpen);
    EXPECT_TRUE(RC::isOpend);
    EXPECT_TRUE(object("OpenObj").shown());
    EXPECT_FALSE(object("CloseObj").shown());
    EXPECT_FALSE(object("OpenButton").shown());
    EXPECT_TRUE(object("CloseButton").shown());
    EXPECT_TRUE(events.played().empty()) << "the close button was the visible one: no clunk";
    const float before = x();
    engine_->runFrame(kOpenDt);
    EXPECT_EQ(x(), before);
}

TEST_F(RightControllerTest, ButtonsOfTheSceneDriveTheSwitchWithinTheSameFrame) {
    loadSwitch();
    // The start has to show OpenButton first, because a click on a hidden button is dropped.
    engine_->runFrame(kOpenDt);
    click("OpenButton");
    engine_->runFrame(kOpenDt);
    EXPECT_NEAR(x(), 1.1f + kOpenDt, 1e-5) << "input comes before the frame step";
    EXPECT_FALSE(object("OpenButton").shown());
    EXPECT_TRUE(object("CloseButton").shown());
    EXPECT_TRUE(object("OpenObj").shown());
    click("OpenButton");  // hidden now: dropped
    click("CloseButton");
    engine_->runFrame(kOpenDt);
    // The leaf stands at 1.1156 and closes at half speed there, so one frame leaves it at 1.1078
    // and the closing is still under way.
    EXPECT_TRUE(RC::isClose);
    EXPECT_TRUE(object("CloseObj").shown());
    EXPECT_FALSE(object("OpenObj").shown());
    // One clunk for each click that reached the switch; the click on the hidden button adds none.
    EXPECT_EQ(events.played(), (std::vector<std::string>{"gan", "gan"}));
}

// ---------------------------------------------------------------- sounds and vibration

struct SoundCase {
    const char* scene;
    int train;
    const char* closing;  // "" = no closing sound
};

class RightControllerSounds : public RightControllerTest, public ::testing::WithParamInterface<SoundCase> {};

// Each case opens and closes once and compares the whole log, so an extra sound fails as much as a
// wrong one.
TEST_P(RightControllerSounds, ClosingSoundByTrainAndSceneOpeningSoundAlwaysPush02) {
    const SoundCase& c = GetParam();
    store().set("train", c.train);
    loadSwitch({}, c.scene);
    engine_->runFrame(kOpenDt);
    openFully();
    EXPECT_EQ(events.played(), (std::vector<std::string>{"gan", "push2"}));
    events.clear();
    closeFully();
    std::vector<std::string> expected{"gan"};
    if (*c.closing) expected.push_back(c.closing);
    EXPECT_EQ(events.played(), expected);
    EXPECT_TRUE(RC::rightoff) << "a closing without a sound still completes";
}

// In ZarnoStage the train number picks the closing sound, and numbers outside 1 to 5 give none. In
// the other scenes listed the sound is push5 whatever the number, even for train 0.
INSTANTIATE_TEST_SUITE_P(, RightControllerSounds,
                         ::testing::Values(SoundCase{"ZarnoStage", 1, "push1"}, SoundCase{"ZarnoStage", 2, "push2"},
                                           SoundCase{"ZarnoStage", 3, "push3"}, SoundCase{"ZarnoStage", 4, "push4"},
                                           SoundCase{"ZarnoStage", 5, "push5"}, SoundCase{"ZarnoStage", 0, ""},
                                           SoundCase{"ZarnoStage", 6, ""}, SoundCase{"Stage01", 1, "push5"},
                                           SoundCase{"Stage04", 3, "push5"}, SoundCase{"Stage07", 0, "push5"}),
                         [](const auto& i) { return testnames::caseName(i.param.scene, "Train", i.param.train); });

struct VibrationCase {
    int vive;
    bool canVibrate;
    int expected;  // vibrations per press
};

class RightControllerVibration : public RightControllerTest,
                                 public ::testing::WithParamInterface<VibrationCase> {};

TEST_P(RightControllerVibration, PressesVibrateOnlyWithViveZeroOnAVibratingDevice) {
    const VibrationCase& c = GetParam();
    // Setting and device are both in place before the scene loads, so the result does not depend
    // on when the switch reads them.
    store().set("vive", c.vive);
    engine_->device().canVibrate = c.canVibrate;
    loadSwitch();
    engine_->runFrame(kOpenDt);
    sw()->TappedOpen();
    EXPECT_EQ(vibrations(), c.expected);
    // The close command comes with no frame in between. It still vibrates, because the open
    // command has already made the close button the visible one.
    sw()->TappedClose();
    EXPECT_EQ(vibrations(), 2 * c.expected);
    for (const auto& e : events.of("vibrate")) EXPECT_EQ(e.fields["ms"], 3);
    EXPECT_EQ(events.played(), (std::vector<std::string>{"gan", "gan"})) << "the clunk plays either way";
}

// Only a stored 0 lets the press vibrate; the value 2 shows that 1 is not the only setting that
// turns it off.
INSTANTIATE_TEST_SUITE_P(, RightControllerVibration,
                         ::testing::Values(VibrationCase{0, true, 1}, VibrationCase{1, true, 0},
                                           VibrationCase{0, false, 0}, VibrationCase{2, true, 0}),
                         [](const auto& i) {
                             return testnames::caseName("Vive", i.param.vive,
                                                        i.param.canVibrate ? "CanVibrate" : "CannotVibrate");
                         });

// ---------------------------------------------------------------- lamps

TEST_F(RightControllerTest, AllLampsLitWhileOpeningAndOpenIsClosedLagsOneFrame) {
    loadSwitch();
    engine_->runFrame(kOpenDt);
    sw()->TappedOpen();
    engine_->runFrame(kOpenDt);
    EXPECT_EQ(litLamps(), 0b1111);
    EXPECT_TRUE(RC::isClosed) << "read before the lamps were lit";
    // isClosed is formed from the lamps as they stood before the frame lights or darkens them, so
    // it follows the lamps one frame later in both directions.
    engine_->runFrame(kOpenDt);
    EXPECT_FALSE(RC::isClosed);
}

TEST_F(RightControllerTest, StuckLampStaysLitUntilReopenedAndTheNewDrawDecides) {
    loadSwitch();
    engine_->runFrame(kOpenDt);
    // Lamp 2 drawn as 1, the others dark.
    const std::uint64_t stuck2 = findSeed([](std::uint64_t s) {
        Draw d = drawWith(s, 200, 200);
        return d.stuckMask() == 0b0010 && d.lateMask() == 0;
    });
    const std::uint64_t clean = findSeed([](std::uint64_t s) {
        Draw d = drawWith(s, 200, 200);
        return d.stuckMask() == 0 && d.lateMask() == 0;
    });

    openRigged(stuck2);
    closeFully();
    EXPECT_EQ(litLamps(), 0b0010);
    // 600 frames are far more than the longest limit of a late lamp, 120, so a lamp still lit must
    // be one in state 1.
    for (int i = 0; i < 600; ++i) engine_->runFrame(kCloseDt);
    EXPECT_EQ(litLamps(), 0b0010);
    EXPECT_FALSE(RC::isClosed);

    sw()->TappedOpen();
    engine_->runFrame(kOpenDt);
    EXPECT_EQ(litLamps(), 0b1111) << "opening again lights every lamp";
    // The opening begun above simply goes on, now reseeded before each frame, so the states kept
    // from it are those of the clean seed.
    openRigged(clean);
    closeFully();
    EXPECT_EQ(litLamps(), 0);
    EXPECT_FALSE(RC::isClosed) << "the lamps were lit in the frame before";
    engine_->runFrame(kCloseDt);
    EXPECT_TRUE(RC::isClosed) << "true the frame after the closing";
}

struct LateCase {
    int lamp;   // 1 to 4
    int limit;  // frames lit, counting the frame the closing completed
};

class RightControllerLateLamp : public RightControllerTest, public ::testing::WithParamInterface<LateCase> {};

// For lamp 1 with its limit of 100, frame 1 is the one that completes the closing and frame 100 is
// the last lit one. Frame 101 is dark while isClosed is still false, and in frame 102 isClosed
// turns true. An off-by-one in the counter or in the order of lamp and flag moves one of these
// frames.
TEST_P(RightControllerLateLamp, LateLampIsLitForItsFrameLimitThenDarkAndIsClosedFollows) {
    const LateCase& c = GetParam();
    loadSwitch();
    engine_->runFrame(kOpenDt);
    const int bit = 1 << (c.lamp - 1);
    const std::uint64_t seed = findSeed([bit](std::uint64_t s) {
        Draw d = drawWith(s, 200, 200);
        // Exactly this lamp must be late and none may be stuck, or isClosed could never turn true
        // at the end.
        return d.lateMask() == bit && d.stuckMask() == 0;
    });
    openRigged(seed);
    sw()->TappedClose();
    runWhile(RC::isClose, kCloseDt);  // ends with the frame in which the closing completed
    EXPECT_EQ(litLamps(), bit);
    // Starts at 2 because the last frame run by runWhile already counts as the first lit one.
    for (int i = 2; i <= c.limit; ++i) {
        engine_->runFrame(kCloseDt);
        ASSERT_EQ(litLamps(), bit) << "frame " << i << " of " << c.limit;
        ASSERT_FALSE(RC::isClosed);
    }
    engine_->runFrame(kCloseDt);
    EXPECT_EQ(litLamps(), 0) << "dark from the frame after its limit";
    EXPECT_FALSE(RC::isClosed);
    engine_->runFrame(kCloseDt);
    EXPECT_TRUE(RC::isClosed);
    // The lamp must not come back once its counter has run out.
    for (int i = 0; i < 200; ++i) engine_->runFrame(kCloseDt);
    EXPECT_EQ(litLamps(), 0);
}

INSTANTIATE_TEST_SUITE_P(, RightControllerLateLamp,
                         ::testing::Values(LateCase{1, 100}, LateCase{2, 110}, LateCase{3, 90}, LateCase{4, 120}),
                         [](const auto& i) { return testnames::caseName("Lamp", i.param.lamp); });

// The inputs that choose the rule set, followed by the two bounds they should lead to.
struct BoundsCase {
    bool newsim;
    std::int32_t konzatsu;
    const char* scene;
    int a;  // lamp 1
    int b;  // lamps 2 to 4
};

class RightControllerBounds : public RightControllerTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(RightControllerBounds, LampDrawUsesTheBoundsOfTheRuleSet) {
    const BoundsCase& c = GetParam();
    // A seed whose lamps come out differently under every other pair of bounds, so the
    // lamps seen after the closing tell which bounds were used.
    const std::vector<std::pair<int, int>> all{{200, 200}, {40, 40}, {20, 20}, {40, 30}, {400, 300}, {200, 100}};
    const std::uint64_t seed = findSeed([&](std::uint64_t s) {
        Draw d = drawWith(s, c.a, c.b);
        // Stuck and late lamps must both occur, so that the two lamp checks below have something
        // to tell apart.
        if (d.stuckMask() == 0 || d.lateMask() == 0) return false;
        for (auto [a, b] : all) {
            if (a == c.a && b == c.b) continue;
            Draw o = drawWith(s, a, b);
            // A seed is rejected as soon as one other pair of bounds would show the same lamps,
            // since the result would then not prove which pair was used.
            if (o.stuckMask() == d.stuckMask() && o.lateMask() == d.lateMask()) return false;
        }
        return true;
    });
    const Draw expected = drawWith(seed, c.a, c.b);

    loadSwitch({.newsim = c.newsim}, c.scene);  // no classic panels: the switch must not need them
    engine_->runFrame(kOpenDt);
    // Set after the start has run and before the opening, whose draws depend on it.
    PointController::konzatsu = c.konzatsu;
    openRigged(seed);
    sw()->TappedClose();
    runWhile(RC::isClose, kCloseDt);
    EXPECT_EQ(litLamps(), expected.stuckMask() | expected.lateMask());
    // 130 frames outlast the longest limit of 120, so the late lamps are dark by then and the
    // stuck ones alone remain.
    for (int i = 0; i < 130; ++i) engine_->runFrame(kCloseDt);
    EXPECT_EQ(litLamps(), expected.stuckMask());
    EXPECT_FALSE(RC::isClosed);
}

// With newsim on, konzatsu decides and the scene does not: up to 99 the bounds are 200 and 200,
// from 100 to 129 they are 40 and 40, from 130 on 20 and 20. With newsim off the scene decides
// instead, and the 130 given with Stage07 changes nothing.
INSTANTIATE_TEST_SUITE_P(
    , RightControllerBounds,
    ::testing::Values(BoundsCase{true, -3, "ZarnoStage", 200, 200}, BoundsCase{true, 0, "ZarnoStage", 200, 200},
                      BoundsCase{true, 99, "ZarnoStage", 200, 200}, BoundsCase{true, 100, "ZarnoStage", 40, 40},
                      BoundsCase{true, 129, "ZarnoStage", 40, 40}, BoundsCase{true, 130, "ZarnoStage", 20, 20},
                      BoundsCase{true, 200, "ZarnoStage", 20, 20}, BoundsCase{true, 130, "Stage04", 20, 20},
                      BoundsCase{false, 0, "Stage04", 40, 30}, BoundsCase{false, 0, "Stage06", 400, 300},
                      BoundsCase{false, 0, "Stage062", 400, 300}, BoundsCase{false, 130, "Stage07", 200, 100},
                      BoundsCase{false, 0, "ZarnoStage", 200, 100}),
    [](const auto& i) {
        return testnames::caseName(i.param.scene, i.param.newsim ? "NewSim" : "OldSim", "Konzatsu", i.param.konzatsu);
    });

// Without touching the generator: a crowded car jams doors far more often than a quiet one.
TEST_F(RightControllerTest, CrowdedCarLeavesLampsLitFarMoreOftenOverManyStops) {
    // A coarse frame keeps the two hundred stops short. The lamp limits count frames and not
    // seconds, so they are unaffected.
    constexpr float dt = 0.1f;
    auto stuckStops = [&](std::int32_t konzatsu) {
        loadSwitch();
        engine_->runFrame(dt);
        PointController::konzatsu = konzatsu;
        int stuck = 0;
        for (int stop = 0; stop < 100; ++stop) {
            openFully(dt);
            closeFully(dt);
            // 125 frames let the late lamps run out, so a stop is counted only when a stuck lamp
            // keeps isClosed false.
            for (int i = 0; i < 125; ++i) engine_->runFrame(dt);
            if (!RC::isClosed) ++stuck;
        }
        return stuck;
    };
    const int quiet = stuckStops(99);
    const int crowded = stuckStops(130);
    // With even draws, four lamps at a bound of 20 jam in roughly one stop out of five, and at 200
    // in roughly one out of fifty. Over 100 stops that is about 19 against 2, which leaves both
    // limits a wide margin.
    EXPECT_GE(crowded, 8);
    EXPECT_LT(quiet * 3, crowded) << "quiet " << quiet << ", crowded " << crowded;
}

// ---------------------------------------------------------------- classic platform doors

TEST_F(RightControllerTest, ClassicRulesDriveBothPlatformPanelsWithTheTrainDoors) {
    // Class-level speed that an earlier test may have changed; the platform doors are tested with
    // a standing train.
    Main2::BackSpeed = 0;
    loadSwitch({.newsim = false, .panels = true}, "Stage01");
    engine_->runFrame(kOpenDt);
    auto* right = on<HomedoorR>("HomeR");
    auto* left = on<HomedoorL>("HomeL");
    sw()->TappedOpen();
    EXPECT_TRUE(right->isOpen);
    EXPECT_TRUE(left->isOpen);
    runWhile(RC::isOpen, kOpenDt);
    EXPECT_FALSE(right->isOpen) << "the panels are quicker than the train doors";
    EXPECT_GE(object("HomeR").localPosition().x, 0.45f);
    EXPECT_LE(object("HomeL").localPosition().x, 0.45f);
    EXPECT_FALSE(HomedoorR::homedoorclosed);
    sw()->TappedClose();
    EXPECT_TRUE(right->isClose);
    EXPECT_TRUE(left->isClose);
    EXPECT_FALSE(right->isOpen);
    runWhile(RC::isClose, kCloseDt);
    engine_->runFrame(kCloseDt);
    EXPECT_TRUE(HomedoorR::homedoorclosed);
}

TEST_F(RightControllerTest, SubwayRulesLeaveThePanelsAlone) {
    // The panels are present and wired to the switch, so newsim alone must keep them still.
    loadSwitch({.newsim = true, .panels = true});
    engine_->runFrame(kOpenDt);
    sw()->TappedOpen();
    EXPECT_FALSE(on<HomedoorR>("HomeR")->isOpen);
    EXPECT_FALSE(on<HomedoorL>("HomeL")->isOpen);
}

TEST_F(RightControllerTest, PanelObjectsWithoutTheirBehaviourAreSkipped) {
    loadSwitch({.newsim = false, .panelsWithoutBehaviour = true}, "Stage01");
    engine_->runFrame(kOpenDt);
    sw()->TappedOpen();
    EXPECT_TRUE(RC::isOpen);
    // One frame takes the leaf off 1.1; a close command given at 1.1 itself would start no
    // movement.
    engine_->runFrame(kOpenDt);
    sw()->TappedClose();
    EXPECT_TRUE(RC::isClose);
    runWhile(RC::isClose, kCloseDt);
    EXPECT_TRUE(RC::rightoff);
}

}  // namespace
}  // namespace game
