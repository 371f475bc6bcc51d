// The timetable clock: delay draw, timetable texts, the face, minute and station steps, classic hours.
#include <string>
#include <vector>

#include "classic/ClassicStage.h"
#include "classic/Main1.h"
#include "classic/Main2.h"
#include "game/tests/game_fixture.h"
#include "run/TimeController.h"
#include "run/ZarnoMain.h"

namespace game {
namespace {

/// The clock with its labels, cards and notices, all shown in the scene; `zikan` and the
/// station steps set in the scene so that the scene start's resets show.
constexpr const char* kClockScene = R"({
  "objects": [
    {"name": "clock", "behaviours": [{"class": "TimeController", "fields": {
      "timeLabel": "timeLabel", "diaTime": "diaTime", "ressyabangou": "ressyabangou",
      "sutahunobori": "sutahunobori", "sutahukudari": "sutahukudari",
      "Okure15min": "Okure15min", "Okure35min": "Okure35min",
      "zikan": 13, "St2": true, "St3": true, "St4": true, "St5": true}}]},
    {"name": "timeLabel", "label": {"text": "scene clock"}},
    {"name": "diaTime", "label": {"text": "scene hour"}},
    {"name": "ressyabangou", "label": {"text": "scene train"}},
    {"name": "sutahunobori"},
    {"name": "sutahukudari"},
    {"name": "Okure15min"},
    {"name": "Okure35min"}
  ]
})";

// Halves add up without rounding, so 120 frames make exactly 60.0 s and the tests can tell that
// second from 60.5 s, where the minute steps.
constexpr float kDt = 0.5f;  // exact in binary

// A test may call start() many times. Each call loads the scene afresh and fetches the clock
// again, while the static minute and reading live outside the scene and carry over until the scene
// start resets them.
class TimeControllerTest : public testing::GameTest {
protected:
    /// Loads the clock scene under `scene` and runs its first frame.
    void start(const std::string& scene = "ZarnoStage", float dt = kDt) {
        load(kClockScene, scene);
        // This frame covers both the scene start and the first update, so after start() the clock
        // has already counted one `dt`: NowTime is 0.5 by default, and the face still shows second
        // 0.
        frames(1, dt);
        clock = on<TimeController>("clock");
        // A fatal assertion needs a function returning void, so the clock is handed over through
        // the member and not as a result.
        ASSERT_NE(clock, nullptr);
    }
    std::string text(std::string_view name) { return std::string(platform::LabelRef(object(name)).text()); }
    // The parts are joined without leading zeros: face(5, 0, 7) gives "5:0:7".
    std::string face(int hour, int minute, int second) {
        return std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second);
    }

    // Null until start() has run; the scene owns the object.
    TimeController* clock = nullptr;
};

TEST_F(TimeControllerTest, TimetableSetsHourTrainNumberAndCardByDiaAndDirection) {
    struct Case {
        int dia;
        int kudari;
        int hour;             ///< -1: left as the scene had it
        // Null where the label must keep the scene's own text.
        const char* train;
        bool downCard;
    };
    // dia 0, 6 and -3 lie outside 1 to 5: hour and train number stay as the scene has them, yet
    // the card still follows `kudari`. The row with kudari 2 shows that a value other than 1 can
    // count as down too.
    const Case cases[] = {
        {1, 0, 5, "1001レ", false},  {1, 1, 6, "2004レ", true},   {2, 0, 7, "1010レ", false},
        {2, 1, 8, "2021レ", true},   {3, 0, 11, "1045レ", false}, {3, 1, 14, "2063レ", true},
        {4, 0, 18, "1091レ", false}, {4, 1, 19, "2102レ", true},  {5, 0, 22, "1137レ", false},
        {5, 2, 23, "2145レ", true},  {0, 0, -1, nullptr, false},  {6, 1, -1, nullptr, true},
        {-3, 0, -1, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dia " << c.dia << " kudari " << c.kudari);
        // The store must be filled before start(), because the frame run there already shows the
        // timetable.
        store().set("dia", c.dia);
        store().set("kudari", c.kudari);
        start();
        // 13 is the `zikan` written in kClockScene.
        EXPECT_EQ(clock->zikan, c.hour < 0 ? 13 : c.hour);
        EXPECT_EQ(text("diaTime"), c.hour < 0 ? "scene hour" : std::to_string(c.hour));
        EXPECT_EQ(text("ressyabangou"), c.train ? c.train : "scene train");
        EXPECT_EQ(object("sutahukudari").shown(), c.downCard);
        EXPECT_EQ(object("sutahunobori").shown(), !c.downCard);
        // The minute is read back and not taken as 0, since the delay draw of this scene may have
        // started it at 15 or 35.
        EXPECT_EQ(text("timeLabel"), face(clock->zikan, TimeController::min, 0));
    }
}

TEST_F(TimeControllerTest, DelayDrawSetsTheStartingMinutesAndTheNotices) {
    int early = 0, late15 = 0, late35 = 0;
    for (int run = 0; run < 500; ++run) {
        start();
        const float k = clock->kakuritsu;
        // Casting to int and back changes nothing only for a whole number, so this rejects a
        // fractional draw.
        ASSERT_EQ(k, static_cast<float>(static_cast<int>(k)));
        ASSERT_GE(k, 0);
        ASSERT_LE(k, 99);
        // The edges are uneven: 0 to 4 give 15 minutes, 96 to 99 give 35, and 5 to 95 give no
        // delay.
        const int expected = k < 5 ? 15 : (k >= 96 ? 35 : 0);
        ASSERT_EQ(TimeController::min, expected) << k;
        ASSERT_EQ(object("Okure15min").shown(), k < 5) << k;
        ASSERT_EQ(object("Okure35min").shown(), k >= 96) << k;
        (expected == 15 ? late15 : expected == 35 ? late35 : early)++;
    }
    // 5 and 4 chances in 100: with 500 runs each kind turns up.
    EXPECT_GT(early, 400);
    // With an even draw, 500 runs without a single 15-minute delay have a chance of 0.95^500,
    // about 7 in 10^12; for the 35-minute delay it is 0.96^500, about 1 in 10^9.
    EXPECT_GT(late15, 0);
    EXPECT_GT(late35, 0);
}

TEST_F(TimeControllerTest, NoticesFollowTheDrawEveryFrameAtItsEdges) {
    struct Case {
        float draw;
        bool notice15;
        bool notice35;
    };
    // The pairs 4 and 5, and 95 and 96, sit on either side of the two limits.
    const Case cases[] = {{0, true, false},   {4, true, false},   {5, false, false},
                          {95, false, false}, {96, false, true}, {99, false, true}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        clock->kakuritsu = c.draw;
        // Both notices are first put into the wrong state, so the checks pass only if the frame
        // itself writes them, whether that means showing or hiding.
        object("Okure15min").setShown(!c.notice15);
        object("Okure35min").setShown(!c.notice35);
        frames(1);
        EXPECT_EQ(object("Okure15min").shown(), c.notice15);
        EXPECT_EQ(object("Okure35min").shown(), c.notice35);
    }
}

TEST_F(TimeControllerTest, FaceShowsSixtySecondsOnceBeforeTheMinuteStep) {
    start();
    const int h = clock->zikan;
    // Kept as a base because the draw decides the starting minute; the checks below are all
    // relative to it.
    const int m0 = TimeController::min;
    EXPECT_EQ(text("timeLabel"), face(h, m0, 0));
    frames(2, kDt);  // 1.5 s
    EXPECT_EQ(text("timeLabel"), face(h, m0, 1));
    // The reading is whole seconds plus 60 per minute: with m0 = 15 it is 901 here, the half
    // second being cut off.
    EXPECT_EQ(TimeController::TimeTime, 1 + 60.0f * m0);
    // Three frames have run so far, and 117 more make 120 x 0.5 = 60.0 s. The step needs more than
    // 60, so the minute stays.
    frames(117, kDt);  // 60.0 s: not yet more than a minute
    EXPECT_EQ(text("timeLabel"), face(h, m0, 60));
    EXPECT_EQ(TimeController::min, m0);
    frames(1, kDt);  // 60.5 s: the face still reads 60, then the minute steps
    EXPECT_EQ(text("timeLabel"), face(h, m0, 60));
    EXPECT_EQ(TimeController::TimeTime, 60 + 60.0f * m0);
    EXPECT_EQ(TimeController::min, m0 + 1);
    // The count goes back to 0 and does not keep the 0.5 s beyond the minute.
    EXPECT_EQ(clock->NowTime, 0);
    frames(1, kDt);
    EXPECT_EQ(text("timeLabel"), face(h, m0 + 1, 0));
    // The same value as in the stepping frame: 60 s of minute m0 and 0 s of minute m0 + 1 both
    // read 60 x (m0 + 1), so the reading never goes back at the step.
    EXPECT_EQ(TimeController::TimeTime, 60.0f * (m0 + 1));
}

TEST_F(TimeControllerTest, MinutesRunPastFiftyNineAndTheHourNeverMoves) {
    start("ZarnoStage", 20.5f);
    const int h = clock->zikan;
    const int m0 = TimeController::min;
    frames(2, 20.5f);  // 61.5 s: one minute step, with the rest of the minute dropped
    EXPECT_EQ(TimeController::min, m0 + 1);
    // NowTime restarts from 0 at each step, so it takes three frames of 20.5 s to pass 60 again,
    // and 210 frames give exactly 70 steps. Even from m0 = 0 the minute ends at 71, past 59.
    frames(3 * 70, 20.5f);
    EXPECT_EQ(TimeController::min, m0 + 71);
    EXPECT_GT(TimeController::min, 59);
    EXPECT_EQ(clock->zikan, h);
    // The stepping frame wrote its face before the step: 61 seconds of the old minute.
    EXPECT_EQ(text("timeLabel"), face(h, m0 + 70, 61));
}

TEST_F(TimeControllerTest, AnExtremeMinuteOrSecondStopsAtTheEndOfTheRange) {
    // Found by fuzzing with `set`: 60 x min and the steps once overflowed.
    start("ZarnoStage", 20.5f);
    // One below the limit, so adding two for the station would already overflow; the sum has to
    // stop at the limit, and the minute step after it must leave it there.
    TimeController::min = std::numeric_limits<std::int32_t>::max() - 1;
    ZarnoMain::Station2 = true;  // two minutes more
    frames(3, 20.5f);           // and a minute step
    EXPECT_EQ(TimeController::min, std::numeric_limits<std::int32_t>::max());
    // Near 1.29e11 neighbouring floats are 8192 apart, so the seconds part of the reading
    // disappears in the rounding.
    EXPECT_FLOAT_EQ(TimeController::TimeTime, 60.0f * 2147483647.0f);
    EXPECT_NE(text("timeLabel").find(":2147483647:"), std::string::npos) << text("timeLabel");

    // Far below what a 32-bit integer holds. Converting such a float directly is undefined in C++,
    // so the second has to be limited first, and the face shows the lowest integer.
    clock->NowTime = -1e30f;
    frames(1, 0.5f);
    EXPECT_EQ(text("timeLabel"), face(clock->zikan, std::numeric_limits<std::int32_t>::max(), -2147483647 - 1));
}

TEST_F(TimeControllerTest, EachStationAddsTwoMinutesOnceWhenItsFlagTurnsOn) {
    struct Step {
        std::vector<int> stations;  ///< ZarnoMain flags set for this frame
        int added;                  ///< minutes added in this frame
    };
    // A station counts once per scene start: flag 2 adds two minutes, then nothing while it stays
    // on, nor when it goes off and on again. Stations 4 and 5 turning on together add 2 + 2, and
    // station 1 adds none.
    const Step steps[] = {
        {{1}, 0}, {{2}, 2}, {{2}, 0}, {{}, 0}, {{2}, 0}, {{3}, 2},
        {{4, 5}, 4}, {{5}, 0}, {{1}, 0}, {{2, 3, 4, 5}, 0},
    };
    start();
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "step with " << s.stations.size() << " flags");
        bool* flags[] = {&ZarnoMain::Station1, &ZarnoMain::Station2, &ZarnoMain::Station3, &ZarnoMain::Station4,
                         &ZarnoMain::Station5};
        // All flags are cleared first, so each step's list is the complete state for its frame.
        for (bool* f : flags) *f = false;
        for (int n : s.stations) *flags[n - 1] = true;
        const int before = TimeController::min;
        // The start and the ten steps last 11 x 0.5 = 5.5 s in all, so no ordinary minute step
        // mixes with the added minutes.
        frames(1, kDt);
        EXPECT_EQ(TimeController::min, before + s.added);
        // The reading of this frame was taken before the station step.
        EXPECT_EQ(static_cast<int>(TimeController::TimeTime) / 60, before);
    }
    EXPECT_TRUE(clock->St2 && clock->St3 && clock->St4 && clock->St5);
}

TEST_F(TimeControllerTest, SceneStartResetsTheClockAndTheStationSteps) {
    // Leftovers of an earlier run: these are static, so only the scene start can bring them back
    // to 0.
    TimeController::min = 44;
    TimeController::TimeTime = 999;
    ZarnoMain::Station2 = true;  // already on: the scene's St2 = true is cleared, so it counts again
    store().set("dia", 1);
    engine_->setMasterVolume(0.25f);
    start("Menu");  // not the subway run: no delay, so the minutes start from 0
    // 0 from the reset plus 2 for the station whose flag was already on; without the reset it
    // would be 46.
    EXPECT_EQ(TimeController::min, 2);
    EXPECT_EQ(TimeController::TimeTime, 0) << "taken before the station step";
    EXPECT_EQ(engine_->masterVolume(), 1.0f);
    EXPECT_EQ(clock->NowTime, kDt);
    EXPECT_TRUE(clock->St2);
    // The scene sets St3 as well, but Station3 is off, so after the reset nothing turns it on
    // again.
    EXPECT_FALSE(clock->St3);
}

TEST_F(TimeControllerTest, ClassicStagesTakeTheirHourAndMain2sStations) {
    // Names the controller whose station flags the clock reads in the classic stages; it must be
    // set before the scene starts.
    ClassicStage::running = ClassicStage::Controller::Main2;
    struct Case {
        const char* scene;
        int hour;
    };
    const Case cases[] = {{"Stage01", 5},  {"Stage02", 6},  {"Stage022", 6}, {"Stage03", 7},  {"Stage032", 7},
                          {"Stage04", 8},  {"Stage05", 9},  {"Stage06", 12}, {"Stage062", 12}, {"Stage07", 19}};
    // In the subway run these values would give hour 14 and train 2063レ, so the hours and labels
    // below show that the timetable is left alone here.
    store().set("dia", 3);
    store().set("kudari", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // The previous round left this flag on, and it would add its two minutes already in the
        // first frame.
        Main2::Station3 = false;
        ZarnoMain::Station2 = true;  // the subway controller's flags count for nothing here
        start(c.scene);
        EXPECT_EQ(clock->zikan, c.hour);
        EXPECT_EQ(TimeController::min, 0) << "no delay outside the subway run";
        // A draw of 0 is below 5 and would mean a 15-minute delay in the subway run; here it only
        // means that nothing was drawn.
        EXPECT_EQ(clock->kakuritsu, 0);
        EXPECT_EQ(text("timeLabel"), face(c.hour, 0, 0));
        EXPECT_EQ(text("diaTime"), "scene hour");
        EXPECT_EQ(text("ressyabangou"), "scene train");
        // Both cards stay as the scene has them; neither direction is applied.
        EXPECT_TRUE(object("sutahunobori").shown());
        EXPECT_TRUE(object("sutahukudari").shown());
        EXPECT_TRUE(object("Okure15min").shown()) << "notices are the subway run's only";
        EXPECT_TRUE(object("Okure35min").shown());

        Main2::Station3 = true;
        frames(1, kDt);
        EXPECT_EQ(TimeController::min, 2);
        // The subway flag for station 2 has been on all along, yet it has not been counted.
        EXPECT_FALSE(clock->St2);
        EXPECT_TRUE(clock->St3);
        ZarnoMain::Station2 = false;
    }
}

TEST_F(TimeControllerTest, FourStationStagesFollowTheirOwnControllerNotMain2sLeftovers) {
    // An earlier five-station stage ended at its last station.
    Main2::Station5 = true;
    ClassicStage::running = ClassicStage::Controller::Main1;
    // Being at the first station adds nothing, so the minute check below would only fail through
    // the leftover Station5.
    Main1::Station1 = true;
    start("Stage02");
    EXPECT_EQ(TimeController::min, 0) << "no two minutes for a station this stage never had";
    EXPECT_FALSE(clock->St5);
    Main1::Station1 = false;
    // The same controller now reports its second station, which shows that its flags are read and
    // not merely that Main2's are ignored.
    Main1::Station2 = true;
    frames(1, kDt);
    EXPECT_EQ(TimeController::min, 2);
    EXPECT_TRUE(clock->St2);
}

TEST_F(TimeControllerTest, OtherScenesKeepTheirOwnHourAndUseTheSubwayStations) {
    // Each controller has a different flag on, so the two minutes and the St flag set tell which
    // one the clock listens to.
    ZarnoMain::Station4 = true;
    Main2::Station5 = true;
    start("test");
    EXPECT_EQ(clock->zikan, 13);
    EXPECT_EQ(TimeController::min, 2);
    EXPECT_TRUE(clock->St4);
    EXPECT_FALSE(clock->St5);
    // The face is written before the station step, so it still shows minute 0 although `min` is
    // already 2; the next frame, at 1.0 s, shows 13:2:1.
    EXPECT_EQ(text("timeLabel"), face(13, 0, 0));
    frames(1, kDt);
    EXPECT_EQ(text("timeLabel"), face(13, 2, 1));
}

}  // namespace
}  // namespace game
