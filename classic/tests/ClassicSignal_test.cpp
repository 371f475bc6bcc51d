// The classic departure signals: departure times by station, the moving test of each
// class, the announcements they release, the one-frame lag, and the crossing object.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "classic/Main2.h"
#include "classic/Signal05.h"
#include "classic/SignalController.h"
#include "game/tests/game_fixture.h"
#include "run/TimeController.h"
#include "tests/case_name.h"

namespace game {
namespace {

using nlohmann::json;
// Checks when a departure signal shows its proceed aspect, which is the object Shinko being shown.
// The tests write the station flags and speed of Main2 and the clock of TimeController, run
// frames, and read back the shown objects and the static ShingouShinko flag. Signal05 and
// SignalController share the tests but have different departure times and different ideas of a
// moving train. The announcements, the crossing object and the stations without a departure time
// have tests of their own.
constexpr float kDt = 1.0f / 60.0f;

class ClassicSignalTest : public testing::GameTest {
protected:
    void loadSignal(const std::string& cls) {
        json fields = {{"Shinko", "Shinko"}, {"Shinumaleave", "Shinumaleave"}, {"Huruhashileave", "Huruhashileave"}};
        json objects = {{{"name", "Shinko"}}, {{"name", "Shinumaleave"}}, {{"name", "Huruhashileave"}}};
        // Only Signal05 has a crossing object to release, so the other class is loaded without
        // one.
        if (cls == "Signal05") {
            fields["Kyubyo"] = "Kyubyo";
            objects.push_back({{"name", "Kyubyo"}, {"behaviours", {{{"class", "Kyubyomove"}}}}});
        }
        objects.push_back({{"name", "Signal"}, {"behaviours", {{{"class", cls}, {"fields", fields}}}}});
        load(json{{"objects", objects}}.dump(), cls == "Signal05" ? "Stage05" : "Stage03");
    }
    // Sets all five flags each time, so one station at most is current; 0 clears them all.
    static void atStation(int n) {
        Main2::Station1 = n == 1;
        Main2::Station2 = n == 2;
        Main2::Station3 = n == 3;
        Main2::Station4 = n == 4;
        Main2::Station5 = n == 5;
    }
};

struct AspectCase {
    const char* cls;
    int station;
    float time;
    float speed;
    bool proceed;
};

class ClassicSignalAspect : public ClassicSignalTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(ClassicSignalAspect, ProceedAfterTheStationsTimeUnlessMoving) {
    const AspectCase& c = GetParam();
    loadSignal(c.cls);
    frames(1);
    EXPECT_FALSE(object("Shinko").shown()) << "dark from the start";
    atStation(c.station);
    Main2::BackSpeed = c.speed;
    TimeController::TimeTime = c.time;
    // Shinko is first put in the opposite state, so the expected aspect can only come from the
    // frame that follows, and the flag read next can be told apart from it.
    object("Shinko").setShown(!c.proceed);
    frames(1, kDt);
    EXPECT_EQ(object("Shinko").shown(), c.proceed);
    const bool flag = std::string(c.cls) == "Signal05" ? Signal05::ShingouShinko : SignalController::ShingouShinko;
    EXPECT_EQ(flag, !c.proceed) << "the flag tells the aspect the previous frame left";
    frames(1, kDt);
    const bool later = std::string(c.cls) == "Signal05" ? Signal05::ShingouShinko : SignalController::ShingouShinko;
    // A second frame with nothing changed brings the flag into line with the aspect.
    EXPECT_EQ(later, c.proceed);
}

std::vector<AspectCase> aspectCases() {
    std::vector<AspectCase> out;
    struct Times {
        const char* cls;
        float times[4];
    };
    for (const Times& t : {Times{"Signal05", {20, 310, 485, 690}}, Times{"SignalController", {20, 210, 390, 570}}}) {
        for (int st = 1; st <= 4; ++st) {
            // Each departure time is tried twice, because the comparison is strict: at station 2
            // Signal05 still stops at 310 and proceeds at 311.
            const float at = t.times[st - 1];
            out.push_back({t.cls, st, at, 0, false});
            out.push_back({t.cls, st, at + 1, 0, true});
        }
    }
    // Moving: Signal05 from any speed, SignalController only from 20.
    out.push_back({"Signal05", 2, 400, 0.01f, false});
    // The time 400 is past both classes' departure from station 2, so the speed alone decides
    // these three rows.
    out.push_back({"SignalController", 2, 400, 16.7f, true});
    out.push_back({"SignalController", 2, 400, 20, false});
    return out;
}

INSTANTIATE_TEST_SUITE_P(, ClassicSignalAspect, ::testing::ValuesIn(aspectCases()), [](const auto& i) {
    return testnames::caseName(i.param.cls, "Station", i.param.station, "Time", i.param.time, "Speed",
                               i.param.speed, i.param.proceed ? "Proceed" : "Stop");
});

struct LeaveCase {
    const char* cls;
    int station;
    float time;
    const char* announcement;
};

class ClassicSignalLeave : public ClassicSignalTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(ClassicSignalLeave, AnnouncementComesWithTheFirstProceedAndStays) {
    const LeaveCase& c = GetParam();
    loadSignal(c.cls);
    atStation(c.station);
    TimeController::TimeTime = c.time;
    frames(1);
    EXPECT_TRUE(object(c.announcement).shown());
    const std::string other = std::string(c.announcement) == "Shinumaleave" ? "Huruhashileave" : "Shinumaleave";
    EXPECT_FALSE(object(other).shown());
    // The next station's time has not come: the aspect goes dark, the announcement stays.
    atStation(c.station + 1);
    frames(1);
    EXPECT_FALSE(object("Shinko").shown());
    EXPECT_TRUE(object(c.announcement).shown());
}

INSTANTIATE_TEST_SUITE_P(, ClassicSignalLeave,
                         ::testing::Values(LeaveCase{"Signal05", 2, 311, "Huruhashileave"},
                                           LeaveCase{"Signal05", 3, 486, "Shinumaleave"},
                                           LeaveCase{"SignalController", 2, 211, "Huruhashileave"},
                                           LeaveCase{"SignalController", 3, 391, "Shinumaleave"}),
                         [](const auto& i) { return testnames::caseName(i.param.cls, "Station", i.param.station); });

TEST_F(ClassicSignalTest, Signal05LogsTheClockAndLetsTheCrossingObjectLooseAfterFiveSeconds) {
    loadSignal("Signal05");
    TimeController::TimeTime = 42;
    // Half-second frames add up without rounding, so ten of them give exactly 5 and the strict
    // limit can be tested at its edge.
    frames(1, 0.5f);
    EXPECT_FALSE(object("Kyubyo").shown()) << "its own start hides it";
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"42"}));
    frames(9, 0.5f);
    EXPECT_FALSE(object("Kyubyo").shown()) << "5 s is not past 5";
    frames(1, 0.5f);
    ASSERT_TRUE(object("Kyubyo").shown());
    const float x = object("Kyubyo").position().x;
    frames(1, 0.5f);
    // 110 a second over a frame of 0.5 s is 55, measured from the frame in which the object was
    // already shown.
    EXPECT_NEAR(object("Kyubyo").position().x, x - 55, 1e-3) << "110 units a second";
}

TEST_F(ClassicSignalTest, AtTheLastStationOrWithNoFlagTheAspectKeepsWhatItHad) {
    loadSignal("SignalController");
    frames(1);
    // 0 stands for no station flag and 5 for the last station. The clock is set far past the
    // departure times, and both starting states are tried, so a signal that wrote either aspect
    // here would be caught.
    for (int station : {0, 5}) {
        atStation(station);
        TimeController::TimeTime = 5000;
        for (bool shown : {false, true}) {
            object("Shinko").setShown(shown);
            frames(3);
            EXPECT_EQ(object("Shinko").shown(), shown) << "station " << station;
        }
    }
}

}  // namespace
}  // namespace game
