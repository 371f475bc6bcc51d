// Five-station classic controller: the station cycle through the frame loop with the real
// door switch, signal and clock, and the buzzer's checks as a table.
#include <string>
#include <vector>

#include "classic/HomedoorR.h"
#include "classic/Main2.h"
#include "classic/Signal05.h"
#include "classic/SignalController.h"
#include "classic/tests/classic_scene.h"
#include "doors/RightController.h"
#include "scoring/PointController.h"
#include "tests/case_name.h"

namespace game {
namespace {

using testing::ClassicScene;
using testing::scoreOps;
// Plays the five-station stage through the frame loop and checks the controller's handlers one by
// one. In the full run each stop works the doors, waits for the signal, presses the buzzer and
// steps frames until StartGame turns true at the jump and false again at the next station. The
// other tests load the plain scene and either call the handlers directly or write the static
// signal, door and speed state themselves. They do so after the first frame, since the start sets
// the speed, the station flags and, without platform doors, their closed state.
constexpr float kDt = 1.0f / 60.0f;

class Main2Test : public testing::GameTest {
protected:
    Main2* main() { return on<Main2>("Main"); }
    RightController* doors() { return on<RightController>("Door"); }
    /// Runs frames until `done` holds; fails after `limit` frames.
    template <class Done>
    int until(Done done, int limit = 4000) {
        // The count is returned so that tests can turn it into seconds with kDt; 4000 frames are
        // about 66.7 s.
        int n = 0;
        while (!done() && n < limit) {
            engine_->runFrame(kDt);
            ++n;
        }
        EXPECT_LT(n, limit) << "never happened";
        return n;
    }
    /// Opens and closes the doors at a stop until all four lamps are dark.
    void workTheDoors() {
        // One opening and closing may not be enough. After rightoff the loop waits 130 more frames
        // and then tests isClosed; while that is false, it opens and closes again.
        do {
            doors()->TappedOpen();
            until([] { return RightController::isOpend; });
            doors()->TappedClose();
            until([] { return RightController::rightoff; });
            // A lamp drawn to stay lit waits for the next opening.
            frames(130);
        } while (!RightController::isClosed);
    }
    // Returns the shown names in the order given, so comparing the result also proves that the
    // rest are hidden.
    std::vector<std::string> shownOf(const std::vector<std::string>& names) {
        std::vector<std::string> out;
        for (const auto& n : names)
            if (object(n).shown()) out.push_back(n);
        return out;
    }
};

TEST_F(Main2Test, SetUpPutsTheFirstStationUp) {
    Main2::Station4 = true;  // left by an earlier stage
    // The statics are spoiled before loading, so the checks below show that the start sets them
    // again.
    Main2::BackSpeed = 3;
    HomedoorR::homedoorclosed = false;
    load(ClassicScene("Main2").json(), "Stage02");
    frames(1);
    EXPECT_TRUE(Main2::Station1);
    EXPECT_FALSE(Main2::Station4);
    EXPECT_EQ(Main2::BackSpeed, 0);
    EXPECT_TRUE(HomedoorR::homedoorclosed) << "a stage without platform doors takes them as closed";
    // Back13 is hidden at the first station but already placed, so all that changes later is which
    // backdrop is shown.
    EXPECT_EQ(object("Back13").position(), (platform::Vec3{-69, 25, 8}));
    EXPECT_EQ(object("Back2").position(), (platform::Vec3{-30, -2.4f, -3}));
    EXPECT_EQ(shownOf({"Back11", "Back12", "Back13", "Back14", "Back15"}), (std::vector<std::string>{"Back11"}));
    EXPECT_EQ(shownOf({"train1", "train2", "train3", "train4", "train5"}), (std::vector<std::string>{"train1"}));
    EXPECT_EQ(shownOf({"Cam1", "Cam2", "ClearObj", "dummyBuzz", "Housou02", "Housou03", "Housou04"}),
              (std::vector<std::string>{"Cam1"}));
}

TEST_F(Main2Test, AWholeStageFromTheFirstStationToTheClearDisplay) {
    load(ClassicScene("Main2").doorSwitch().signal("SignalController").json(), "Stage02");
    frames(1);
    const std::vector<std::string> displays = {"Housou02", "Housou03", "Housou04", "ClearObj", "dummyBuzz"};
    // Indexed by station - 1. Displays pile up: each stop keeps the earlier ones, and the last
    // adds two at once.
    const std::vector<std::vector<std::string>> shownAtStop = {
        {}, {"Housou02"}, {"Housou02", "Housou03"}, {"Housou02", "Housou03", "Housou04"},
        {"Housou02", "Housou03", "Housou04", "ClearObj", "dummyBuzz"}};
    // Indexed by the station being left: leaving station 1 shows Out21. Entry 0 is never read,
    // because the loop starts at 1.
    const char* const firstAlighting[] = {nullptr, "Out21", "Out31", "Out41", "Out51"};
    for (int station = 1; station <= 5; ++station) {
        SCOPED_TRACE("station " + std::to_string(station));
        workTheDoors();
        // Checked after the door work, since a station's display waits for the doors to open
        // there.
        EXPECT_EQ(shownOf(displays), shownAtStop[station - 1]) << "shown once the doors stood open";
        // The stage ends at the fifth station, with no signal to wait for and no departure.
        if (station == 5) break;
        // The signal clears by the clock.
        until([] { return SignalController::ShingouShinko; });
        // From here the list covers one departure, so the later checks see the buzzer, the advance
        // and the chime in order.
        events.clear();
        main()->TappedButtun();
        EXPECT_EQ(scoreOps(events), (std::vector<std::string>{"AddScore"}));
        EXPECT_EQ(events.played(), (std::vector<std::string>{"buzz"}));
        frames(1);
        EXPECT_GT(Main2::BackSpeed, 0);
        EXPECT_TRUE(object("Cam1").shown()) << "the cameras follow the speed one frame later";
        frames(1);
        EXPECT_TRUE(object("Cam2").shown());
        EXPECT_FALSE(object("Cam1").shown());
        // About 16.7 s of acceleration to the jump.
        const int departing = until([&] { return main()->StartGame; });
        // Adds the two frames run for the camera checks, so the time counts from the press.
        EXPECT_NEAR((departing + 2) * kDt, 16.7, 0.1);
        EXPECT_EQ(Main2::BackSpeed, 16) << "the arrival starts at 16";
        EXPECT_EQ(object("Back11").position(), (platform::Vec3{-133, 25, 8}));
        // Both layers are set back by the same 64 units: -69 to -133 and -30 to -94.
        EXPECT_EQ(object("Back2").position(), (platform::Vec3{-94, -2.4f, -3}));
        EXPECT_EQ(events.lines(), (std::vector<std::string>{"Newstation()"}));
        EXPECT_EQ(events.played(), (std::vector<std::string>{"buzz", "chime"}));
        EXPECT_TRUE(object(firstAlighting[station]).shown());
        EXPECT_TRUE(object("Nextstation").shown());
        // About 8 s of braking, then set down at the station.
        const int arriving = until([&] { return !main()->StartGame; });
        // Braking evenly from 16 to 0 in 8 s covers 16 * 8 / 2 = 64 units, just the distance the
        // scenery was set back.
        EXPECT_NEAR(arriving * kDt, 8.0, 0.1);
        EXPECT_EQ(Main2::BackSpeed, 0);
        EXPECT_EQ(object("Back11").position(), (platform::Vec3{-69, 25, 8}));
        frames(1);
        const bool flags[5] = {Main2::Station1, Main2::Station2, Main2::Station3, Main2::Station4, Main2::Station5};
        // n counts from 0 and station from 1, so n == station picks the next station: after
        // leaving station 1, flags[1], which is Station2, must be the only one set.
        for (int n = 0; n < 5; ++n) EXPECT_EQ(flags[n], n == station) << "flag " << n + 1;
        const std::string back = "Back1" + std::to_string(station + 1);
        const std::string train = "train" + std::to_string(station + 1);
        EXPECT_EQ(shownOf({"Back11", "Back12", "Back13", "Back14", "Back15"}), (std::vector<std::string>{back}));
        EXPECT_EQ(shownOf({"train1", "train2", "train3", "train4", "train5"}), (std::vector<std::string>{train}));
        EXPECT_TRUE(object("Cam1").shown());
    }
    EXPECT_TRUE(object("ClearObj").shown());
    EXPECT_TRUE(PointController::anzen) << "a careful conductor lost nothing";
}

TEST_F(Main2Test, EachAdvanceShowsItsStationsPassengersAndTheLastOneChangesNothing) {
    load(ClassicScene("Main2").json(), "Stage02");
    frames(1);
    const auto all = ClassicScene::passengerFields("Main2");
    // Picks the names that start with a prefix and have at most two characters after it. Out21
    // matches Out2 with one character left over.
    auto prefixed = [&](std::initializer_list<const char*> prefixes) {
        std::vector<std::string> out;
        for (const auto& p : all)
            for (const char* prefix : prefixes)
                if (p.rfind(prefix, 0) == 0 && p.size() - std::string(prefix).size() <= 2) out.push_back(p);
        return out;
    };
    // Each entry includes the ones before it, because an advance hides nobody. The fourth must
    // show the complete list.
    const std::vector<std::vector<std::string>> expected = {
        prefixed({"Out2", "In2"}), prefixed({"Out2", "In2", "Out3", "In3"}),
        prefixed({"Out2", "In2", "Out3", "In3", "Out4", "In4"}), all};
    for (int advance = 0; advance < 4; ++advance) {
        main()->Newstation();
        EXPECT_EQ(shownOf(all), expected[advance]) << "advance " << advance + 1;
    }
    // The second advance adds 23 names, 7 of them alighting and 16 boarding.
    EXPECT_EQ(expected[1].size() - expected[0].size(), 7u + 16u) << "all sixteen boarding passengers at station 3";
    events.clear();
    // A fifth advance, already at the last station: the flag stays and no chime is played.
    main()->Newstation();
    EXPECT_TRUE(Main2::Station5);
    EXPECT_TRUE(events.played().empty());
}

struct BuzzCase {
    const char* name;
    // Stage name passed to the loader. It decides which of the two signals the buzzer reads.
    const char* scene;
    bool signal05;      ///< Signal05 shows proceed
    bool signalCtl;     ///< SignalController shows proceed
    bool doorsClosed;   ///< no red lamp lit
    bool homeClosed;    ///< platform doors closed
    float speed;
    // Score operations in the order in which the buzzer makes its checks.
    std::vector<std::string> ops;
    bool departs;
};

class Main2Buzzer : public Main2Test, public ::testing::WithParamInterface<BuzzCase> {};

TEST_P(Main2Buzzer, ChecksTheSignalTheDoorsAndThePlatformDoors) {
    const BuzzCase& c = GetParam();
    load(ClassicScene("Main2").json(), c.scene);
    frames(1);
    // Written after the first frame, because the start resets the speed and the platform-door
    // state.
    Signal05::ShingouShinko = c.signal05;
    SignalController::ShingouShinko = c.signalCtl;
    RightController::isClosed = c.doorsClosed;
    HomedoorR::homedoorclosed = c.homeClosed;
    Main2::BackSpeed = c.speed;
    events.clear();
    main()->TappedButtun();
    EXPECT_EQ(scoreOps(events), c.ops);
    frames(1);
    // Measured against the case's own speed, so a train already moving at 5 passes only if the
    // press does not speed it up.
    EXPECT_EQ(Main2::BackSpeed > c.speed, c.departs);
}

// The signal is judged first, then the doors, then the platform doors, each with its own entry.
// Only open doors keep a standing train from leaving; a wrong signal or open platform doors cost
// points but it still departs. While moving, a press with everything in order scores nothing, and
// open doors still cost.
const BuzzCase kBuzzCases[] = {
    {"AllClear", "Stage02", false, true, true, true, 0, {"AddScore"}, true},
    {"BeforeTheSignalStillDeparts", "Stage02", true, false, true, true, 0, {"ReduceScore", "AddScore"}, true},
    {"DoorsOpenStays", "Stage02", false, true, false, true, 0, {"ReduceScore"}, false},
    {"PlatformDoorsOpenStillDeparts", "Stage02", false, true, true, false, 0, {"AddScore", "ReduceScore5"}, true},
    {"EverythingWrong", "Stage02", false, false, false, false, 0, {"ReduceScore", "ReduceScore", "ReduceScore5"}, false},
    {"Stage05ReadsItsOwnSignal", "Stage05", true, false, true, true, 0, {"AddScore"}, true},
    {"Stage05IgnoresTheOtherSignal", "Stage05", false, true, true, true, 0, {"ReduceScore", "AddScore"}, true},
    {"WhileMovingNoRestart", "Stage02", false, true, true, true, 5, {}, false},
    {"WhileMovingDoorsOpen", "Stage02", false, true, false, true, 5, {"ReduceScore"}, false},
};

// The name field becomes the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, Main2Buzzer, ::testing::ValuesIn(kBuzzCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Main2Test, OpeningTheDoorsWhileMovingCostsOncePerPress) {
    load(ClassicScene("Main2").json(), "Stage02");
    frames(1);
    main()->TappedOpen();
    EXPECT_TRUE(scoreOps(events).empty()) << "at a stop it costs nothing";
    // Any speed above 0 would do to count as moving; 0.5 stands for a slow one.
    Main2::BackSpeed = 0.5f;
    main()->TappedOpen();
    main()->TappedOpen();
    // Two presses give two entries, so the penalty is not limited to once per departure.
    EXPECT_EQ(scoreOps(events), (std::vector<std::string>{"ReduceScore", "ReduceScore"}));
}

}  // namespace
}  // namespace game
