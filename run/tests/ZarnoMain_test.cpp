// The subway run controller through its handlers and the frame loop, on a scene holding
// only the controller and what it reaches, so the run state it reads is the test's to set.
#include <cmath>

#include "doors/HomedorrRnew.h"
#include "doors/RightController.h"
#include "game/tests/game_fixture.h"
#include "run/ZarnoMain.h"
#include "scoring/PointController.h"
#include "signals/NewSignal.h"

namespace game {
namespace {

using platform::Vec3;

// Builds the JSON text of one scene object. `extra` is pasted in before the closing brace, so it
// has to begin with a comma; object("Cam2", false) gives {"name": "Cam2", "shown": false}. Inside
// the test class the fixture's own object() hides this function and looks up a live object
// instead.
std::string object(const std::string& name, bool shown = true, const std::string& extra = "") {
    return "{\"name\": \"" + name + "\"" + (shown ? "" : ", \"shown\": false") + extra + "}";
}

/// ZarnoMain with every object it reaches; passenger templates are plain tagged boxes.
std::string controllerScene() {
    std::string objects = object("Cam1") + "," + object("Cam2", false) + ",";
    for (int n = 1; n <= 5; ++n) objects += object("Back0" + std::to_string(n), true, ", \"tag\": \"Scenery\"") + ",";
    // The controller's field Back2 refers to this object by its id, while the tests find it by the
    // name Home. Its position is also where the platform must stand again after each stop.
    objects += object("Home", true, ", \"id\": \"Back2\", \"position\": [-30, -2.4, -3]") + ",";
    for (int n = 1; n <= 5; ++n) objects += object("train" + std::to_string(n)) + ",";
    // These start hidden, so a test that sees one shown knows that the controller did it. The same
    // names are listed again below to wire the fields, and the two lists must stay alike.
    for (const char* n : {"ClearObj", "dummyBuzz", "Nextstation", "Housou02", "Housou03", "Housou04", "hijyoushingou",
                          "hijyoushingou2", "hijyoushingou3", "bougo", "ekihijyousound", "bougomusensound", "ekisaikai",
                          "bougomusensaikai", "kinkyusoundobj", "kinkyu1", "kinkyu2"})
        objects += object(n, false) + ",";
    objects += R"({"name": "scoreLabel", "behaviours": [{"class": "PointController"}]},)";
    std::string fields = R"("kinkyuteishiGACHA": "gacha", "kyuteisyahousou": "kyutei", "Pointobj": "scoreLabel",
        "Back2": "Back2", "Cam1": "Cam1", "Cam2": "Cam2")";
    for (int n = 1; n <= 5; ++n) {
        std::string s = std::to_string(n);
        // The clip names carry the train's number, so the played events show which train's sound
        // was chosen.
        fields += ", \"Back0" + s + "\": \"Back0" + s + "\", \"train" + s + "\": \"train" + s + "\"";
        fields += ", \"train" + s + "leave\": \"leave" + s + "\", \"train" + s + "arrive\": \"arrive" + s + "\"";
    }
    for (const char* n : {"ClearObj", "dummyBuzz", "Nextstation", "Housou02", "Housou03", "Housou04", "hijyoushingou",
                          "hijyoushingou2", "hijyoushingou3", "bougo", "ekihijyousound", "bougomusensound", "ekisaikai",
                          "bougomusensaikai", "kinkyusoundobj", "kinkyu1", "kinkyu2"})
        fields += std::string(", \"") + n + "\": \"" + n + "\"";
    for (int n = 1; n <= 4; ++n) {
        // The fields hold ids; the names of the templates are set apart from them further down.
        fields += ", \"human0" + std::to_string(n) + "\": \"human0" + std::to_string(n) + "\"";
        fields += ", \"human2" + std::to_string(n) + "\": \"human2" + std::to_string(n) + "\"";
    }
    objects += R"({"name": "ZarnoMain", "source": {}, "behaviours": [{"class": "ZarnoMain", "fields": {)" + fields +
               "}}]}";
    std::string templates;
    // All four waiting templates share one name, and so do the riding ones, so that spawned()
    // counts the copies whichever template was drawn.
    for (int n = 1; n <= 4; ++n) {
        if (n > 1) templates += ',';
        templates += R"({"name": "waiting", "id": "human0)" + std::to_string(n) + R"(", "tag": "waiting"})";
        templates += std::string(R"(,{"name": "riding", "id": "human2)") + std::to_string(n) + R"(", "tag": "riding"})";
    }
    // The lengths are in the data because no real sound is loaded; the events report the clips by
    // these names.
    std::string clips = R"("gacha": {"length": 1}, "kyutei": {"length": 5})";
    for (int n = 1; n <= 5; ++n)
        clips += ", \"leave" + std::to_string(n) + "\": {\"length\": 3}, \"arrive" + std::to_string(n) +
                 "\": {\"length\": 3}";
    return R"({"assets": {"clips": {)" + clips + R"(}}, "objects": [)" + objects + R"(], "templates": [)" + templates +
           "]}";
}

class ZarnoMainTest : public testing::GameTest {
protected:
    // The store is filled before loading because the set-up reads it in the first frame. When this
    // returns, the first platform is already filled and the alarm is drawn, so tests that need a
    // certain alarm overwrite the draw afterwards.
    void start(int dia, int train = 1, int kudari = 0) {
        store().set("dia", dia);
        store().set("train", train);
        store().set("kudari", kudari);
        load(controllerScene());
        frames(1);
        main = on<ZarnoMain>("ZarnoMain");
    }
    /// Copies of the templates (live objects named like them).
    int spawned(std::string_view name) {
        // The list is null when no object has the name, which counts as 0. Destroyed objects can
        // still be listed and are skipped.
        const auto* list = engine_->world().named(name);
        int n = 0;
        if (list)
            for (auto* o : *list)
                if (!o->destroyed()) ++n;
        return n;
    }
    // Reads a field of the controller by its name through the class information. The value arrives
    // as a bool or as a double, so T = bool takes the first and any other T is cast from the
    // second.
    template <class T>
    T working(const char* field) {
        auto v = main->classInfo().field(field)->read(main);
        if constexpr (std::is_same_v<T, bool>) return std::get<bool>(v);
        else return static_cast<T>(std::get<double>(v));
    }
    // Sets the three conditions that the buzzer checks besides speed and alarm. The alarm flag is
    // left as it is, so a departure during an alarm is still refused.
    void everythingSafe() {
        RightController::isClosed = true;
        NewSignal::ShingouShinko = true;
        HomedorrRnew::homedoorclosed = true;
    }
    /// Runs frames until the train stands again (or a limit), keeping the departure safe.
    int runToNextStop(int limit = 3000) {
        // At 60 frames a second the limit of 3000 is 50 s, about twice a normal leg of 16.7 s
        // departing and 8.04 s running in.
        for (int i = 1; i <= limit; ++i) {
            everythingSafe();
            frames(1);
            // Zero speed alone is not enough: just after the buzzer the train still stands, but
            // TappedBuzz is already set. StartGame covers the run-in, so only all three together
            // mean a finished stop.
            if (!main->StartGame && ZarnoMain::BackSpeed == 0 && !working<bool>("TappedBuzz")) return i;
        }
        return -1;
    }
    // Gives the names of the score calls in order, from the last events.clear() on.
    std::vector<std::string> scoreOps() {
        std::vector<std::string> ops;
        for (const auto& e : events.of("score")) ops.push_back(e.fields["op"]);
        return ops;
    }

    ZarnoMain* main = nullptr;
};

TEST_F(ZarnoMainTest, FirstPlatformFollowsTheTimetable) {
    struct Case {
        int dia;
        std::vector<int> allowed;
    };
    // Timetables 2 and 4 always give 30, and 1, 3 and 5 draw between 10 and 16. Numbers outside 1
    // to 5, here 0 and 7, give 24.
    const Case cases[] = {{2, {30}}, {4, {30}}, {0, {24}}, {7, {24}}, {1, {10, 16}}, {3, {10, 16}}, {5, {10, 16}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("dia " + std::to_string(c.dia));
        start(c.dia);
        int n = spawned("waiting");
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), n), c.allowed.end()) << n << " waiting passengers";
    }
}

TEST_F(ZarnoMainTest, FirstPlatformPassengersRideOnThePlatform) {
    start(2);
    const auto* list = engine_->world().named("waiting");
    ASSERT_TRUE(list);
    for (auto* o : *list) {
        ASSERT_EQ(o->parent(), object("Home").get());
        // The platform lies at y = -2.4, so the passengers stand 1.2 above its origin.
        EXPECT_FLOAT_EQ(o->worldPosition().y, -1.2f);
    }
    // Moving the platform carries them along.
    Vec3 before = (*list)[0]->worldPosition();
    // Only the parent is moved; the passengers' world position must follow by the same 5.
    object("Home").translate({5, 0, 0});
    EXPECT_FLOAT_EQ((*list)[0]->worldPosition().x, before.x + 5);
}

TEST_F(ZarnoMainTest, SetUpDrawsTheEmergencyAndPlacesTheRun) {
    start(1, 3, 1);
    EXPECT_GE(main->hijyoukakuritu, 60);
    EXPECT_LE(main->hijyoukakuritu, 99);
    // Equal to its own floor only if the draw is a whole number, as the alarm limits of the other
    // tests assume.
    EXPECT_EQ(main->hijyoukakuritu, std::floor(main->hijyoukakuritu));
    EXPECT_GE(main->hijyouteishimin, 0);
    EXPECT_LE(main->hijyouteishimin, 999);
    EXPECT_TRUE(ZarnoMain::Station1);
    // Tells that the train stands at a station, which decides whether opening the doors is
    // charged.
    EXPECT_TRUE(ZarnoMain::ekiteishi);
    EXPECT_TRUE(object("Cam1").shown());
    EXPECT_FALSE(object("Cam2").shown());
    // The down line passes the fifth scenery first.
    EXPECT_TRUE(object("Back05").shown());
    EXPECT_FALSE(object("Back01").shown());
    EXPECT_EQ(object("Back05").position(), Vec3(-69, 25, 8));
    EXPECT_EQ(object("Home").position(), Vec3(-30, -2.4f, -3));
    // Both brake buttons are hidden in the scene, so the set-up itself has shown the first.
    EXPECT_TRUE(object("kinkyu1").shown());
    EXPECT_FALSE(object("kinkyu2").shown());
}

TEST_F(ZarnoMainTest, ASafeBuzzerDepartsAndTheTrainStopsAtTheNextStation) {
    start(1, 2);
    everythingSafe();
    main->TappedButtun();
    EXPECT_EQ(PointController::score, 5);  // departure bonus from the stopping position
    // The clip follows the stored train number, 2 here, and not the station.
    EXPECT_EQ(events.played(), std::vector<std::string>{"leave2"});

    // Departing until the scenery has left the station behind.
    int jumpFrame = 0;
    // StartGame stays false while the train departs and turns true at the jump to the next
    // station, so the loop ends in the very frame of the jump, about frame 1002.
    for (int i = 1; i < 3000 && !main->StartGame; ++i) {
        everythingSafe();
        frames(1);
        jumpFrame = i;
    }
    ASSERT_TRUE(main->StartGame);
    EXPECT_NEAR(jumpFrame / 60.0, 16.7, 0.1);
    EXPECT_TRUE(ZarnoMain::Station2);
    EXPECT_FALSE(ZarnoMain::Station1);
    // The run-in begins at this fixed speed, whatever the departure had reached.
    EXPECT_EQ(ZarnoMain::BackSpeed, 16);
    EXPECT_TRUE(object("Nextstation").shown());
    EXPECT_TRUE(object("Cam2").shown());
    EXPECT_EQ(events.played().back(), "arrive2");
    EXPECT_EQ(spawned("riding"), 0);  // the next platform comes the frame after the jump

    frames(1);
    EXPECT_TRUE(object("Back02").shown());
    EXPECT_TRUE(object("train2").shown());
    EXPECT_FALSE(object("train1").shown());
    // The number of riders is drawn, so either count is right.
    EXPECT_TRUE(spawned("riding") == 14 || spawned("riding") == 7);

    int arrival = runToNextStop();
    ASSERT_GT(arrival, 0);
    // The run-in slows by 1.99 a second, so from 16 it takes 16 / 1.99 = 8.04 s, about 482 frames.
    // The frame run above is not counted, but the tolerance of 0.1 s covers six.
    EXPECT_NEAR(arrival / 60.0, 8.04, 0.1);
    // Scenery and platform end exactly at their starting positions, so rounding during the run
    // does not add up from station to station.
    EXPECT_EQ(object("Back02").position(), Vec3(-69, 25, 8));
    EXPECT_EQ(object("Home").position(), Vec3(-30, -2.4f, -3));
    EXPECT_TRUE(object("Cam1").shown());
    // The flag for standing at a station is only set in the frame after the stop.
    frames(1);
    EXPECT_TRUE(ZarnoMain::ekiteishi);
}

TEST_F(ZarnoMainTest, RushStationsAlwaysFillTheirPlatformsAndTheLastCarIsFull) {
    start(2);
    // Expected new passengers at stations 2 to 5, in that order, hence the index station - 2.
    const int waiting[] = {30, 30, 24, 27};
    for (int station = 2; station <= 5; ++station) {
        SCOPED_TRACE("station " + std::to_string(station));
        // Copies from earlier platforms are still counted, so each station is judged by the
        // increase.
        int before = spawned("waiting");
        int riding = spawned("riding");
        everythingSafe();
        main->TappedButtun();
        ASSERT_GT(runToNextStop(), 0);
        EXPECT_EQ(spawned("waiting") - before, waiting[station - 2]);
        if (station == 5) {
            EXPECT_EQ(spawned("riding") - riding, 15);
        }
    }
    EXPECT_TRUE(ZarnoMain::Station5);
    EXPECT_TRUE(object("dummyBuzz").shown());
    EXPECT_EQ(main->hijyoukakuritu, 0);  // no alarm on the last leg
}

TEST_F(ZarnoMainTest, BuzzerChargesTheFirstFault) {
    struct Case {
        const char* name;
        bool moving, closed, proceed, platformClosed, alarm;
        std::vector<std::string> ops;
        bool departs;
    };
    // At most one charge is made per press. Open platform doors make the press count for nothing.
    // While standing, a lit lamp comes before a signal at stop; while moving against the signal,
    // the signal is charged even with a lamp lit. Moving at proceed costs nothing but starts no
    // departure either.
    const Case cases[] = {
        {"safe", false, true, true, true, false, {"AddScore2"}, true},
        {"platform doors open", false, true, true, false, false, {}, false},
        {"lamp lit", false, false, true, true, false, {"ReduceScore5"}, false},
        {"lamp lit and signal at stop", false, false, false, true, false, {"ReduceScore5"}, false},
        {"signal at stop", false, true, false, true, false, {"ReduceScore6"}, false},
        {"moving against the signal", true, true, false, true, false, {"ReduceScore6"}, false},
        {"moving with a lamp lit", true, false, false, true, false, {"ReduceScore6"}, false},
        {"alarm", false, true, true, true, true, {"ReduceScore2"}, false},
        {"moving at proceed", true, true, true, true, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(1);
        // Clears what the set-up logged, so only the press is judged.
        events.clear();
        // The state is written straight into the static flags and the buzzer is pressed without a
        // frame in between, so no other behaviour can change it first.
        ZarnoMain::BackSpeed = c.moving ? 3.0f : 0.0f;
        RightController::isClosed = c.closed;
        NewSignal::ShingouShinko = c.proceed;
        HomedorrRnew::homedoorclosed = c.platformClosed;
        ZarnoMain::hijyou = c.alarm;
        main->TappedButtun();
        EXPECT_EQ(scoreOps(), c.ops);
        EXPECT_EQ(working<bool>("TappedBuzz"), c.departs);
    }
}

TEST_F(ZarnoMainTest, DepartureAfterAStopBetweenStationsEarnsNoBonus) {
    start(1);
    everythingSafe();
    main->TappedButtun();
    // Five seconds: the train is moving but far from the jump at 16.7 s, so the brake stops it
    // between stations.
    frames(300);
    main->tapkinkyu();
    while (ZarnoMain::BackSpeed > 0) frames(1);
    events.clear();
    everythingSafe();
    main->TappedButtun();
    // The second departure succeeds, but the bonus belongs only to one from the stopping position.
    EXPECT_TRUE(scoreOps().empty());
    EXPECT_TRUE(working<bool>("TappedBuzz"));
}

TEST_F(ZarnoMainTest, OpeningTheDoorsAwayFromAStationCosts) {
    struct Case {
        const char* name;
        float speed;
        bool atStation;
        std::size_t deductions;
    };
    // Away from a station, standing costs one deduction and running costs two.
    const Case cases[] = {{"at a station", 0, true, 0}, {"running", 4, false, 2}, {"stopped between stations", 0, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(1);
        events.clear();
        ZarnoMain::BackSpeed = c.speed;
        ZarnoMain::ekiteishi = c.atStation;
        main->TappedOpen();
        // This constructor repeats the name `deductions` times; 0 gives an empty list.
        EXPECT_EQ(scoreOps(), std::vector<std::string>(c.deductions, "ReduceScore"));
    }
}

TEST_F(ZarnoMainTest, NewstationTakesOneStepAndNothingAfterTheLast) {
    start(1);
    const bool* flags[] = {&ZarnoMain::Station1, &ZarnoMain::Station2, &ZarnoMain::Station3, &ZarnoMain::Station4,
                           &ZarnoMain::Station5};
    for (int step = 1; step <= 5; ++step) {
        main->Newstation();
        // Calls 1 to 4 move on to stations 2 to 5, and the fifth stays at 5.
        int at = step == 5 ? 5 : step + 1;
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(*flags[n - 1], n == at) << "after call " << step;
    }
    // Each of the four moves plays one arrival clip.
    EXPECT_EQ(events.played().size(), 4u);  // the fifth call changes nothing
}

TEST_F(ZarnoMainTest, TrainOutsideOneToFivePlaysNoDepartureOrArrival) {
    // Train 0 has no clip of its own, so neither the buzzer nor the station change may play one.
    start(1, 0);
    everythingSafe();
    main->TappedButtun();
    main->Newstation();
    EXPECT_TRUE(events.played().empty());
}

TEST_F(ZarnoMainTest, ProtectionRadioAlarmAtTimeZero) {
    start(1);
    // Overwrites the draw after the set-up: 96 chooses the protection radio alarm, and time 0 lets
    // it begin at once.
    main->hijyoukakuritu = 96;
    main->hijyouteishimin = 0;
    frames(1);
    EXPECT_TRUE(object("bougo").shown());
    // The warning is shown first; the alarm itself, which blocks the departure, follows only after
    // 2 seconds.
    EXPECT_FALSE(ZarnoMain::hijyou);
    // Triggers in the first frame after 2 seconds; standing, so the stop is over at once.
    while (main->nowtime <= 2) frames(1);
    EXPECT_TRUE(ZarnoMain::hijyou);
    EXPECT_FALSE(ZarnoMain::kinkyu);
    EXPECT_TRUE(object("bougomusensound").shown());
    everythingSafe();
    events.clear();
    main->TappedButtun();
    // Everything else is safe, so the charge can only come from the alarm.
    EXPECT_EQ(scoreOps(), std::vector<std::string>{"ReduceScore2"});
    // The restart comes after 50 seconds at rest.
    while (main->nowtime <= 50) frames(1);
    EXPECT_TRUE(object("bougomusensaikai").shown());
    EXPECT_FALSE(object("bougo").shown());
    EXPECT_FALSE(ZarnoMain::hijyou);
    // A draw of 0 lies below 91, the lowest that gives an alarm, so it cannot begin again on this
    // leg.
    EXPECT_EQ(main->hijyoukakuritu, 0);
}

TEST_F(ZarnoMainTest, SignalAlarmBlinksWithTheWholeSeconds) {
    start(1);
    // 93 chooses the signal alarm in place of the radio.
    main->hijyoukakuritu = 93;
    main->hijyouteishimin = 0;
    // 200 frames are about 3.3 s, enough to see the light both on and off more than once.
    for (int i = 0; i < 200; ++i) {
        frames(1);
        // Taken from the controller's own clock and not from the frame count: at 1.5 s the whole
        // second is 1 and the light is off, at 2.1 s it is on.
        bool even = static_cast<long>(std::floor(main->nowtime)) % 2 == 0;
        ASSERT_EQ(object("hijyoushingou").shown(), even) << "at " << main->nowtime;
        ASSERT_TRUE(object("hijyoushingou2").shown());
    }
}

TEST_F(ZarnoMainTest, NoAlarmBelowNinetyOne) {
    start(1);
    main->hijyoukakuritu = 90;
    main->hijyouteishimin = 0;
    // Five seconds are well past the 2 s after which an alarm with time 0 would have triggered.
    frames(300);
    EXPECT_FALSE(object("hijyoushingou2").shown());
    EXPECT_FALSE(object("bougo").shown());
    EXPECT_FALSE(ZarnoMain::hijyou);
}

TEST_F(ZarnoMainTest, EmergencyBrakeBetweenStations) {
    start(1);
    main->hijyoukakuritu = 60;  // no alarm this run
    everythingSafe();
    main->TappedButtun();
    frames(400);
    float speed = ZarnoMain::BackSpeed;
    ASSERT_GT(speed, 1);
    main->tapkinkyu();
    EXPECT_TRUE(ZarnoMain::kinkyu);
    EXPECT_TRUE(object("kinkyu2").shown());
    frames(1);
    // Between stations the emergency brake takes off 5 a second, so one frame takes off 5 / 60.
    EXPECT_NEAR(ZarnoMain::BackSpeed, speed - 5.0f / 60.0f, 1e-4);
    EXPECT_TRUE(object("kinkyusoundobj").shown());
    while (ZarnoMain::kinkyu) frames(1);
    EXPECT_EQ(ZarnoMain::BackSpeed, 0);
    EXPECT_FALSE(object("kinkyusoundobj").shown());
    EXPECT_TRUE(object("Cam2").shown());  // stopped between stations: no platform view
    // The departure is cancelled, so the train moves on only after a new press of the buzzer.
    EXPECT_FALSE(working<bool>("TappedBuzz"));
    EXPECT_FALSE(object("ekihijyousound").shown());  // no alarm, no stop announcement
    auto played = events.played();
    EXPECT_EQ(std::count(played.begin(), played.end(), "gacha"), 1);
    EXPECT_EQ(std::count(played.begin(), played.end(), "kyutei"), 1);
    // Letting go of the brake brings the first button back; the stop by itself does not.
    main->Hanasukinkyu();
    EXPECT_TRUE(object("kinkyu1").shown());
}

TEST_F(ZarnoMainTest, TwoBrakeApplicationsWithinTenSecondsAnnounceOnce) {
    start(1);
    main->hijyoukakuritu = 60;
    everythingSafe();
    main->TappedButtun();
    frames(300);
    main->tapkinkyu();
    while (ZarnoMain::kinkyu) frames(1);
    everythingSafe();
    main->TappedButtun();
    // One second of running. Together with the short braking before it, the second pull comes
    // within ten seconds of the first.
    frames(60);
    main->tapkinkyu();
    auto played = events.played();
    EXPECT_EQ(std::count(played.begin(), played.end(), "kyutei"), 1);
}

TEST_F(ZarnoMainTest, PullingTheBrakeWhileStandingOnlyChangesTheButtonAndGivesTheAlarmBonusOnce) {
    start(1);
    main->hijyoukakuritu = 93;
    main->hijyouteishimin = 0;
    // One frame lets the controller take up the alarm before the brake is pulled.
    frames(1);
    for (int i = 0; i < 3; ++i) {
        main->tapkinkyu();
        main->Hanasukinkyu();
    }
    // The train stands, so there is nothing to brake and the emergency state is not entered.
    EXPECT_FALSE(ZarnoMain::kinkyu);
    EXPECT_EQ(scoreOps(), std::vector<std::string>{"AddScore2"});
}

TEST_F(ZarnoMainTest, EmergencyWhileRunningInKeepsTheBrakingRateAndStopsAtThePlatform) {
    start(1);
    main->hijyoukakuritu = 60;
    everythingSafe();
    main->TappedButtun();
    while (!main->StartGame) {
        everythingSafe();
        frames(1);
    }
    frames(30);
    float speed = ZarnoMain::BackSpeed;
    main->tapkinkyu();
    frames(1);
    // The run-in already slows by 1.99 a second, and the pull keeps that rate and not the 5 used
    // between stations, so the train still ends at the platform.
    EXPECT_NEAR(ZarnoMain::BackSpeed, speed - 1.99f / 60.0f, 1e-4);
    while (main->StartGame) frames(1);
    EXPECT_FALSE(ZarnoMain::kinkyu);
    EXPECT_EQ(object("Home").position(), Vec3(-30, -2.4f, -3));
    EXPECT_TRUE(object("Cam1").shown());
    auto played = events.played();
    EXPECT_EQ(std::count(played.begin(), played.end(), "gacha"), 1);
}

TEST_F(ZarnoMainTest, RefillBatchesEverySixSecondsWhileTheDoorsStandOpen) {
    start(2);
    int base = spawned("waiting");
    frames(10);
    EXPECT_EQ(spawned("waiting"), base);  // doors closed: no refill
    // The refill needs the doors to be reported open, and this is told by two flags, so both are
    // set.
    RightController::isClosed = false;
    RightController::isOpend2 = true;
    frames(1);
    EXPECT_EQ(spawned("waiting"), base + 10);  // the first batch comes at once
    // Five seconds after the first batch nothing more has come; the next 60 frames complete the
    // six seconds and bring the second.
    frames(5 * 60);
    EXPECT_EQ(spawned("waiting"), base + 10);
    frames(60);
    EXPECT_EQ(spawned("waiting"), base + 20);
    PointController::score = 400;
    // Seven seconds, longer than one interval, so a batch would have been due without the full
    // score.
    frames(7 * 60);
    EXPECT_EQ(spawned("waiting"), base + 20);  // a full score stops the refill
}

}  // namespace
}  // namespace game
