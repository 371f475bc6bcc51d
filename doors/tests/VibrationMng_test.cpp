// Vibration helper: what reaches the device's vibrator.
#include <vector>

#include "doors/VibrationMng.h"
#include "game/tests/game_fixture.h"
#include "tests/case_name.h"

namespace game {
namespace {

// Replays what VibrationMng sends to the vibrator: the tests call its static methods, and
// vibrations() reads the durations back from the fixture's event log in the order they were sent.
class VibrationMngTest : public testing::GameTest {
protected:
    /// Each vibration as its duration; the standard handheld vibration reads -1.
    std::vector<std::int64_t> vibrations() {
        std::vector<std::int64_t> out;
        for (const auto& e : events.of("vibrate")) out.push_back(e.fields["ms"].get<std::int64_t>());
        return out;
    }
};

// One call and the whole list it must produce; order counts, since the vectors are compared
// element by element.
struct VibrateCase {
    std::int64_t ms;
    std::vector<std::int64_t> expected;
};

// Joins the vibrations() helper with the parameter source, so that one test body serves every
// case.
class VibrationMngVibrate : public VibrationMngTest, public ::testing::WithParamInterface<VibrateCase> {};

TEST_P(VibrationMngVibrate, AddsTheStandardVibrationFromOneSecondOn) {
    VibrationMng::Vibrate(GetParam().ms);
    EXPECT_EQ(vibrations(), GetParam().expected);
}

// The values 999 and 1000 pin the boundary: 999 ms gives one vibration, 1000 ms gives its own and
// then the standard one.
INSTANTIATE_TEST_SUITE_P(, VibrationMngVibrate,
                         ::testing::Values(VibrateCase{3, {3}}, VibrateCase{999, {999}},
                                           VibrateCase{1000, {1000, -1}}, VibrateCase{2500, {2500, -1}}),
                         [](const auto& i) { return testnames::caseName("Vibrate", i.param.ms, "ms"); });

// The log is not cleared between the two calls, so an unchanged {3} means that the second call
// added nothing.
TEST_F(VibrationMngTest, ShortVibrationIsThreeMillisecondsOnlyWhereTheDeviceCanVibrate) {
    VibrationMng::ShortVibration();
    EXPECT_EQ(vibrations(), (std::vector<std::int64_t>{3}));
    engine_->device().canVibrate = false;
    VibrationMng::ShortVibration();
    EXPECT_EQ(vibrations(), (std::vector<std::int64_t>{3}));
}

// Checks the whole event log, not just vibrations, so an event of any other kind would fail it
// too.
TEST_F(VibrationMngTest, PlaySystemSoundDoesNothing) {
    VibrationMng::PlaySystemSound(1007);
    EXPECT_TRUE(events.entries.empty());
}

}  // namespace
}  // namespace game
