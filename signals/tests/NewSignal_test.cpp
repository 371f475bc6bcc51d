// The departure signal, the station's release or re-opening demand, and the announcements.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "doors/HomedorrRnew.h"
#include "doors/RightController.h"
#include "game/tests/game_fixture.h"
#include "run/TimeController.h"
#include "run/ZarnoMain.h"
#include "scoring/PointController.h"
#include "signals/NewSignal.h"

namespace game {
namespace {

using nlohmann::json;

// Each name serves as scene object, as field key and as the value of that field, so it must match
// a NewSignal member exactly. shownOf keeps the order given here, and the tests that compare whole
// vectors depend on it.
const std::vector<std::string> kObjects = {
    "Shinko",  "EkiShingo", "EkiShinko", "EkiTojime", "Saikaihei",
    "leavehousoukutikawaiki", "leavehousoukinzaikiiki", "leavehousoukinzaikiiki2", "leavehousoukutikawaiki2",
    "Shanai",  "Shanai2",   "Shanai3",   "ShanaiEND", "Shanai2END", "Shanai3END",
    "konzatsuhassya", "sta3OWABI",
};
// The announcements and their closing parts together, so a test can check that one plays and that
// no other shows beside it.
const std::vector<std::string> kInCar = {"Shanai", "Shanai2", "Shanai3", "ShanaiEND", "Shanai2END", "Shanai3END"};

/// The signal behaviour with every object it drives, all shown in the scene so that the
/// scene start's hiding shows. The crowded-train announcement plays a clip when shown.
std::string signalScene() {
    json fields = json::object();
    json objects = json::array();
    // The behaviour's own object has to go in first, because its behaviours are attached through
    // index 0 once the loop is done.
    objects.push_back({{"name", "signal"}});
    for (const auto& n : kObjects) {
        json o = {{"name", n}};
        // Playing on show turns each showing into a sound event, which is what crowdedPlays
        // counts; the other objects can only be checked by whether they are shown.
        if (n == "konzatsuhassya") o["source"] = {{"clip", "crowded"}, {"playOnShow", true}};
        objects.push_back(o);
        fields[n] = n;
    }
    objects[0]["behaviours"] = {{{"class", "NewSignal"}, {"fields", fields}}};
    // At kDt a clip of 8 s lasts 16 frames, so it is still running after the 12 frames that the
    // restart test lets pass.
    return json{{"assets", {{"clips", {{"crowded", {{"length", 8.0}}}}}}}, {"objects", objects}}.dump();
}

constexpr float kDt = 0.5f;  // exact in binary, so waits add up to exact thresholds

// The scene holds no behaviour but NewSignal, so nothing in it moves the clock, the speed, the
// doors or the congestion. The tests write those statics by hand and they keep their value from
// frame to frame.
class NewSignalTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZarnoMain::Station1 = true;
        load(signalScene());
        // Belongs to the scene just loaded. A test that loads another scene has to fetch the
        // pointer again before using it.
        sig = on<NewSignal>("signal");
        ASSERT_NE(sig, nullptr);
    }
    /// Runs the scene start (with no station section, so the first frame changes nothing
    /// more), then fixes the run's in-car draw and stands at the first station.
    void start(float inCarDraw = 300) {
        station(0);
        frames(1, kDt);
        // Has to follow the first frame, since the scene start makes its own draw there and would
        // overwrite this one. The default of 300 lies outside every in-car window tested below,
        // the highest of which ends at 140, so no in-car announcement gets in the way.
        sig->Shanaikakuritu = inCarDraw;
        station(1);
    }
    static void station(int n) {
        bool* flags[] = {&ZarnoMain::Station1, &ZarnoMain::Station2, &ZarnoMain::Station3, &ZarnoMain::Station4,
                         &ZarnoMain::Station5};
        // Exactly one flag is set for 1 to 5. With 0 no index matches and all five are cleared,
        // which is how a frame runs without a station section.
        for (int i = 0; i < 5; ++i) *flags[i] = (i + 1 == n);
    }
    // Startopen is set along with the door flags because the first station's wait does not count
    // without it.
    static void doorsOpen() {
        RightController::Startopen = true;
        RightController::isOpend = true;
        RightController::isClosed = false;
        HomedorrRnew::homedoorclosed = false;
    }
    // Startopen is left as it was: after doorsOpen the wait goes on counting with the doors
    // closed, while a test that never opened them must set the flag itself.
    static void doorsClosed() {
        RightController::isOpend = false;
        RightController::isClosed = true;
        HomedorrRnew::homedoorclosed = true;
    }
    bool shown(const std::string& n) { return object(n).shown(); }
    // The result follows the order of names, not the order of showing, so an expected vector must
    // list its names in that same order.
    std::vector<std::string> shownOf(const std::vector<std::string>& names) {
        std::vector<std::string> out;
        for (const auto& n : names)
            if (shown(n)) out.push_back(n);
        return out;
    }
    // Counts from the last events.clear(). Hiding the object logs a "stop", which is not counted.
    int crowdedPlays() {
        int n = 0;
        for (const auto& e : events.of("sound"))
            if (e.fields["source"] == "konzatsuhassya" && e.fields["op"] == "play") ++n;
        return n;
    }

    NewSignal* sig = nullptr;
};

TEST_F(NewSignalTest, SceneStartHidesEverythingButTheStationSignalAndDrawsInRange) {
    // No frame has run yet, so the scene start is still to come. These values are spoiled
    // beforehand to make its resets visible.
    sig->EkiWait = 7;
    sig->Shanaitime = 3;
    sig->konzatsuhousou1 = sig->konzatsuhousou3 = true;
    ZarnoMain::BackSpeed = 30;  // running, so the first frame's section changes nothing more
    frames(1, kDt);
    std::vector<std::string> expectShown = {"EkiShingo"};
    EXPECT_EQ(shownOf(kObjects), expectShown);
    EXPECT_EQ(sig->EkiWait, 0);
    EXPECT_EQ(sig->Shanaitime, 0);
    EXPECT_FALSE(sig->konzatsuhousou1);
    EXPECT_FALSE(sig->konzatsuhousou3);

    // The draws are whole numbers in 1..499 and 0..399; every scene start draws again.
    float lowK = 1000, highK = -1, lowS = 1000, highS = -1;
    // The 300 scenes test the bounds and also the spread. With even draws, the chance that none of
    // 300 passes 450 out of 499 is below one in a trillion, so a range cut short would show in the
    // checks on the maximum.
    for (int i = 0; i < 300; ++i) {
        load(signalScene());
        // The draws happen in the scene start, which runs with the first frame and not with the
        // load.
        frames(1, kDt);
        NewSignal* s = on<NewSignal>("signal");
        // Casting to int and back leaves only whole numbers unchanged, so a fractional draw would
        // fail here.
        ASSERT_EQ(s->kakuritu, static_cast<float>(static_cast<int>(s->kakuritu)));
        ASSERT_EQ(s->Shanaikakuritu, static_cast<float>(static_cast<int>(s->Shanaikakuritu)));
        lowK = std::min(lowK, s->kakuritu);
        highK = std::max(highK, s->kakuritu);
        lowS = std::min(lowS, s->Shanaikakuritu);
        highS = std::max(highS, s->Shanaikakuritu);
    }
    EXPECT_GE(lowK, 1);
    EXPECT_LE(highK, 499);
    EXPECT_GT(highK, 450);
    EXPECT_GE(lowS, 0);
    EXPECT_LE(highS, 399);
    EXPECT_GT(highS, 360);
}

TEST_F(NewSignalTest, SignalFlagReadsTheObjectsAsThePreviousFrameLeftThem) {
    struct Case {
        int station;   ///< 0: no flag set
        bool shinko;
        bool ekiShinko;
        bool proceed;
    };
    // Stations 1 and 3 need both the proceed light and the station's release. Elsewhere, and with
    // no station flag set, the proceed light alone decides, so a lone EkiShinko at station 2 gives
    // false.
    const Case cases[] = {
        {1, true, false, false}, {1, true, true, true},  {1, false, true, false},
        {3, true, false, false}, {3, true, true, true},  {3, false, true, false},
        {2, true, false, true},  {2, false, true, false}, {4, true, false, true},
        {5, true, false, true},  {5, false, false, false}, {0, true, false, true},
    };
    start();
    // At this speed the station sections switch the lights off within the same frame. A true flag
    // therefore proves that it was read before the section ran.
    ZarnoMain::BackSpeed = 30;  // running: the sections then hide what the flag was read from
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "station " << c.station << " Shinko " << c.shinko << " EkiShinko "
                                        << c.ekiShinko);
        station(c.station);
        object("Shinko").setShown(c.shinko);
        object("EkiShinko").setShown(c.ekiShinko);
        frames(1, kDt);
        EXPECT_EQ(NewSignal::ShingouShinko, c.proceed);
    }
}

TEST_F(NewSignalTest, FirstStationWaitsForTheClockTheDoorsAndTheDraw) {
    start();
    PointController::konzatsu = 0;

    // Before the departure time only the station signal shows; the wait does not count.
    TimeController::TimeTime = 20;
    // The doors are open already, so only the clock holds the wait back: 20 is not yet past the
    // limit, 21 is.
    doorsOpen();
    frames(4, kDt);
    EXPECT_EQ(shownOf({"Shinko", "EkiShinko", "EkiTojime", "Saikaihei"}), std::vector<std::string>{});
    EXPECT_EQ(sig->EkiWait, 0);

    // Time reached: proceed light, the wait counts while the doors stand open.
    TimeController::TimeTime = 21;
    frames(10, kDt);  // 5.0 s: not yet more than 5
    EXPECT_TRUE(shown("Shinko"));
    EXPECT_FALSE(shown("EkiTojime"));
    EXPECT_FALSE(NewSignal::ShingouShinko) << "no release yet at a signalled station";
    // The eleventh frame brings the wait to 5.5 s, the first value above 5.
    frames(1, kDt);
    EXPECT_TRUE(shown("EkiTojime"));
    EXPECT_EQ(sig->EkiWait, 5.5f);

    // Doors closed after more than 10 s of waiting: released (the draw beats an empty car).
    doorsClosed();
    // The wait goes on from 5.5 s: nine frames make exactly 10.0, which is not enough, and the
    // tenth makes 10.5. The release thus falls in the last of these frames, and that is why the
    // flag is still false below.
    frames(10, kDt);
    EXPECT_TRUE(shown("EkiShinko"));
    EXPECT_FALSE(shown("EkiTojime"));
    EXPECT_FALSE(NewSignal::ShingouShinko) << "the flag lags the indication by one frame";
    frames(1, kDt);
    EXPECT_TRUE(NewSignal::ShingouShinko);

    // Departure: everything off, the wait back to 0.
    ZarnoMain::BackSpeed = 15;
    frames(1, kDt);
    EXPECT_EQ(shownOf({"Shinko", "EkiShinko", "EkiTojime"}), std::vector<std::string>{});
    EXPECT_TRUE(shown("EkiShingo"));
    EXPECT_EQ(sig->EkiWait, 0);
}

TEST_F(NewSignalTest, FirstStationWaitNeedsADoorOpeningInTheScene) {
    start();
    TimeController::TimeTime = 100;
    doorsClosed();
    RightController::Startopen = false;
    // 15 s pass, more than the 10 s the check asks for, yet the wait stays at 0 and so the release
    // never comes.
    frames(30, kDt);
    EXPECT_TRUE(shown("Shinko"));
    EXPECT_EQ(sig->EkiWait, 0);
    EXPECT_FALSE(shown("EkiShinko"));
    // The flag alone starts the count, though the doors are still closed: three frames give 1.5 s.
    RightController::Startopen = true;
    frames(3, kDt);
    EXPECT_EQ(sig->EkiWait, 1.5f);
}

TEST_F(NewSignalTest, DepartureCheckReleasesOnlyWhenTheDrawExceedsTheCongestion) {
    struct Case {
        int station;
        int konzatsu;
        float draw;
        bool released;
    };
    // Equality holds the train: 200 against 200 is refused, 201 passes. As the highest draw is
    // 499, a congestion of 499 can never be beaten, while at 0 or below even the lowest draw of 1
    // passes.
    const Case cases[] = {
        {1, 0, 1, true},     {1, -20, 1, true},   {1, 200, 200, false}, {1, 200, 201, true},
        {1, 499, 499, false}, {3, 200, 200, false}, {3, 200, 201, true},  {3, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "station " << c.station << " K " << c.konzatsu << " draw " << c.draw);
        load(signalScene());
        sig = on<NewSignal>("signal");
        start();
        station(c.station);
        TimeController::TimeTime = c.station == 1 ? 22 : 392;  // even seconds
        PointController::konzatsu = c.konzatsu;
        doorsClosed();
        RightController::Startopen = true;
        // Set after start(), whose frame makes a draw of its own. With the doors closed nothing
        // draws again, so the value lasts until the check.
        sig->kakuritu = c.draw;
        frames(24, kDt);  // 12 s of waiting, more than either station's wait
        EXPECT_EQ(shown("EkiShinko"), c.released);
        EXPECT_EQ(shown("Saikaihei"), !c.released);
        EXPECT_EQ(shown("EkiTojime"), !c.released) << "held: shown on even seconds";
        EXPECT_EQ(sig->kakuritu, c.draw) << "no draw while the doors stay closed";
        if (!c.released) {
            // The clock goes from 22 to 23 and then back to an even 24 (392 to 394 at the third
            // station), so the indication must go off and come on again, which makes it blink once
            // a second.
            TimeController::TimeTime += 1;
            frames(1, kDt);
            EXPECT_FALSE(shown("EkiTojime")) << "hidden on odd seconds";
            TimeController::TimeTime += 1;
            frames(1, kDt);
            EXPECT_TRUE(shown("EkiTojime"));
        }
        // The flag trails the indication by a frame, so one more is needed before it can be
        // compared.
        frames(1, kDt);
        EXPECT_EQ(NewSignal::ShingouShinko, c.released);
    }
}

TEST_F(NewSignalTest, DepartureCheckNeedsEveryConditionStrictly) {
    struct Case {
        const char* what;
        int station;
        int waitFrames;  ///< frames of kDt after the time is reached
        bool isClosed;
        bool homedoorclosed;
        bool checked;
    };
    // Each failing row breaks a single condition. 20 frames make exactly 10 s and 21 make 10.5; at
    // the third station 22 make exactly 11 s and 23 make 11.5.
    const Case cases[] = {
        {"first: exactly 10 s", 1, 20, true, true, false},
        {"first: 10.5 s", 1, 21, true, true, true},
        {"first: lamps lit", 1, 30, false, true, false},
        {"first: platform doors open", 1, 30, true, false, false},
        {"third: exactly 11 s", 3, 22, true, true, false},
        {"third: 11.5 s", 3, 23, true, true, true},
        {"third: platform doors open", 3, 30, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(signalScene());
        sig = on<NewSignal>("signal");
        start();
        station(c.station);
        TimeController::TimeTime = c.station == 1 ? 21 : 391;
        doorsClosed();
        // Overrides what doorsClosed() has just set, so these two lines must come after it.
        RightController::isClosed = c.isClosed;
        HomedorrRnew::homedoorclosed = c.homedoorclosed;
        RightController::Startopen = true;
        // Every draw is at least 1 and so beats a congestion of 0, which leaves the wait and the
        // doors to decide the result.
        PointController::konzatsu = 0;
        frames(c.waitFrames, kDt);
        EXPECT_EQ(shown("EkiShinko"), c.checked);
    }
}

TEST_F(NewSignalTest, OpenDoorsRedrawAndShowTheClosingIndicationAfterTheStationsWait) {
    struct Case {
        int station;
        int framesBefore;  ///< frames whose wait is not yet more than the limit
    };
    // Ten frames are exactly 5 s for the first station and twelve are exactly 6 s for the third;
    // the frame after that is the first to pass the limit.
    for (const Case c : {Case{1, 10}, Case{3, 12}}) {
        SCOPED_TRACE(c.station);
        load(signalScene());
        sig = on<NewSignal>("signal");
        start();
        station(c.station);
        TimeController::TimeTime = c.station == 1 ? 21 : 391;
        PointController::konzatsu = 0;
        doorsOpen();
        sig->kakuritu = 1000;  // out of the draw's range: a redraw shows
        frames(c.framesBefore, kDt);
        EXPECT_FALSE(shown("EkiTojime"));
        EXPECT_EQ(sig->kakuritu, 1000);
        // Lit by hand, because nothing has released the train here and the hiding could not be
        // seen otherwise.
        object("EkiShinko").show();
        std::vector<float> draws;
        for (int i = 0; i < 40; ++i) {
            // The very first of these frames passes the limit and must already replace the 1000,
            // or the range check below fails on the first entry.
            frames(1, kDt);
            draws.push_back(sig->kakuritu);
        }
        EXPECT_TRUE(shown("EkiTojime"));
        EXPECT_FALSE(shown("EkiShinko"));
        for (float d : draws) {
            EXPECT_GE(d, 1);
            EXPECT_LE(d, 499);
        }
        // A single redraw would leave one distinct value in the set. Some repeats among 40 draws
        // are normal, so only more than 20 are asked for.
        EXPECT_GT(std::set<float>(draws.begin(), draws.end()).size(), 20u) << "drawn anew every frame";
    }
}

TEST_F(NewSignalTest, ThirdStationCountsWithoutAnOpeningAndAnnouncesByDirection) {
    struct Case {
        int kudari;
        const char* announcement;
    };
    for (const Case c : {Case{1, "leavehousoukinzaikiiki"}, Case{0, "leavehousoukutikawaiki"}}) {
        SCOPED_TRACE(c.kudari);
        load(signalScene());
        sig = on<NewSignal>("signal");
        store().set("kudari", c.kudari);
        start();
        station(3);
        // Unlike at the first station, the wait counts here although no door has opened: two
        // frames past the clock limit give 1.0 s.
        RightController::Startopen = false;
        doorsClosed();
        TimeController::TimeTime = 390;
        frames(2, kDt);
        EXPECT_FALSE(shown("Shinko"));
        EXPECT_EQ(sig->EkiWait, 0);
        TimeController::TimeTime = 391;
        frames(2, kDt);
        EXPECT_TRUE(shown("Shinko"));
        EXPECT_EQ(sig->EkiWait, 1.0f);
        EXPECT_FALSE(shown(c.announcement)) << "only while the doors are open";
        RightController::isOpend = true;
        frames(1, kDt);
        const std::vector<std::string> leaves = {"leavehousoukutikawaiki", "leavehousoukinzaikiiki",
                                                 "leavehousoukinzaikiiki2", "leavehousoukutikawaiki2"};
        // Comparing all four departure announcements also proves that the one for the other
        // direction stays hidden.
        EXPECT_EQ(shownOf(leaves), std::vector<std::string>{c.announcement});
    }
}

TEST_F(NewSignalTest, ApologyPlaysOnceAtTheThirdStationAfterItsTimeWithDoorsOpen) {
    start();
    station(3);
    RightController::isOpend = true;
    TimeController::TimeTime = 490;
    frames(2, kDt);
    EXPECT_FALSE(shown("sta3OWABI"));
    TimeController::TimeTime = 491;
    RightController::isOpend = false;
    frames(2, kDt);
    EXPECT_FALSE(shown("sta3OWABI")) << "needs the doors open";
    RightController::isOpend = true;
    frames(1, kDt);
    EXPECT_TRUE(shown("sta3OWABI"));
    // Hidden by hand so that a second playing would show; without this the object would simply
    // stay shown.
    object("sta3OWABI").hide();
    frames(5, kDt);
    EXPECT_FALSE(shown("sta3OWABI")) << "once per scene";

    // Elsewhere it never plays.
    load(signalScene());
    sig = on<NewSignal>("signal");
    start();
    for (int s : {1, 2, 4, 5}) {
        station(s);
        RightController::isOpend = true;
        TimeController::TimeTime = 600;
        frames(2, kDt);
        EXPECT_FALSE(shown("sta3OWABI")) << s;
    }
}

TEST_F(NewSignalTest, InCarAnnouncementWindowsAreStrictAndPerStation) {
    struct Case {
        int station;
        float k;
        int dia;
        float speed;
        const char* plays;  ///< nullptr: none
    };
    // The windows leave out both ends: at station 1 a draw of 9 plays Shanai and 15 plays Shanai2,
    // but 10 plays neither. Shanai3 plays only with dia 2 or 4, and any movement, even 0.5, keeps
    // an announcement from starting.
    const Case cases[] = {
        {1, 5, 1, 0, "Shanai"},    {1, 0, 1, 0, nullptr},     {1, 10, 1, 0, nullptr},   {1, 9, 1, 0, "Shanai"},
        {1, 15, 1, 0, "Shanai2"},  {1, 20, 1, 0, nullptr},    {1, 5, 1, 0.5f, nullptr}, {1, -1, 1, 0, nullptr},
        {1, 110, 2, 0, "Shanai3"}, {1, 110, 4, 0, "Shanai3"}, {1, 110, 1, 0, nullptr},  {1, 110, 3, 0, nullptr},
        {1, 110, 5, 0, nullptr},   {1, 100, 2, 0, nullptr},   {1, 120, 2, 0, nullptr},  {1, 35, 1, 0, nullptr},
        {2, 35, 1, 0, "Shanai"},   {2, 45, 1, 0, "Shanai2"},  {2, 30, 1, 0, nullptr},   {2, 40, 1, 0, nullptr},
        {2, 50, 1, 0, nullptr},    {2, 5, 1, 0, nullptr},     {2, 45, 1, 3, nullptr},   {3, 55, 1, 0, "Shanai"},
        {3, 65, 1, 0, "Shanai2"},  {3, 130, 2, 0, "Shanai3"}, {3, 130, 4, 0, "Shanai3"}, {3, 130, 3, 0, nullptr},
        {3, 120, 2, 0, nullptr},   {3, 140, 2, 0, nullptr},   {3, 60, 1, 0, nullptr},   {3, 110, 2, 0, nullptr},
        {4, 75, 1, 0, "Shanai"},   {4, 85, 1, 0, "Shanai2"},  {4, 80, 1, 0, nullptr},   {4, 90, 1, 0, nullptr},
        {5, 5, 1, 0, nullptr},     {5, 75, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "station " << c.station << " k " << c.k << " dia " << c.dia << " V "
                                        << c.speed);
        load(signalScene());
        sig = on<NewSignal>("signal");
        store().set("dia", c.dia);
        start(c.k);
        station(c.station);
        ZarnoMain::BackSpeed = c.speed;
        frames(2, kDt);
        const std::vector<std::string> expected = c.plays ? std::vector<std::string>{c.plays} : std::vector<std::string>{};
        EXPECT_EQ(shownOf(kInCar), expected);
        // Two frames make 1.0 s when an announcement runs. The time must stay at 0 when none does,
        // so a wrongly running timer is caught even if nothing is shown.
        EXPECT_EQ(sig->Shanaitime, c.plays ? 2 * kDt : 0.0f);
    }
}

TEST_F(NewSignalTest, InCarAnnouncementEndsAfterItsLimitWithDoorsOpenAndNeverAgain) {
    struct Case {
        int station;
        float k;
        int dia;
        const char* closing;
        int limitFrames;  ///< frames of kDt that make exactly the limit
    };
    // 40 frames make a limit of 20 s, 60 make 30 s and 12 make 6 s. The limit depends on the
    // station as well as on the announcement: Shanai has 20 s at stations 1 and 3 but 6 s at
    // stations 2 and 4.
    const Case cases[] = {
        {1, 5, 1, "ShanaiEND", 40},   {1, 15, 1, "Shanai2END", 40}, {1, 110, 2, "Shanai3END", 60},
        {2, 35, 1, "ShanaiEND", 12},  {2, 45, 1, "Shanai2END", 40}, {3, 55, 1, "ShanaiEND", 40},
        {3, 130, 4, "Shanai3END", 60}, {4, 75, 1, "ShanaiEND", 12},  {4, 85, 1, "Shanai2END", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "station " << c.station << " k " << c.k);
        load(signalScene());
        sig = on<NewSignal>("signal");
        store().set("dia", c.dia);
        start(c.k);
        station(c.station);
        // With the doors closed it runs on past its limit without ending.
        RightController::isOpend = false;
        frames(c.limitFrames + 4, kDt);
        EXPECT_FALSE(shown(c.closing));
        EXPECT_EQ(sig->Shanaikakuritu, c.k);

        // A new scene sets the running time back to 0, so the limit can be met exactly. dia is not
        // stored again: the rows with 2 and 4 rely on the value from the first half.
        load(signalScene());
        sig = on<NewSignal>("signal");
        start(c.k);
        station(c.station);
        RightController::isOpend = true;
        frames(c.limitFrames, kDt);  // exactly the limit: not yet over
        EXPECT_FALSE(shown(c.closing));
        frames(1, kDt);
        EXPECT_TRUE(shown(c.closing));
        // -1 lies below every window, so no announcement can start again in this scene.
        EXPECT_EQ(sig->Shanaikakuritu, -1);
        // The announcement itself stays shown beside its closing part, hence two objects and not
        // one.
        EXPECT_EQ(shownOf(kInCar).size(), 2u);
    }
}

TEST_F(NewSignalTest, InCarAnnouncementHoldsTheDepartureCheckUntilItEnds) {
    start(5);
    TimeController::TimeTime = 21;
    PointController::konzatsu = 0;
    doorsClosed();
    RightController::Startopen = true;
    frames(30, kDt);  // 15 s waited, doors closed, but the announcement's case comes first
    EXPECT_FALSE(shown("EkiShinko"));
    EXPECT_TRUE(shown("Shanai"));

    RightController::isOpend = true;  // it ends only with the doors open
    // 15 s have run already and 5.5 s are added, which takes the announcement past its 20 s limit
    // on the last of these frames.
    frames(11, kDt);                  // 20.5 s in all
    EXPECT_TRUE(shown("ShanaiEND"));
    EXPECT_EQ(sig->Shanaikakuritu, -1);
    EXPECT_FALSE(shown("EkiShinko"));
    RightController::isOpend = false;
    // One frame is enough because the wait is already beyond 10 s; only the announcement and then
    // the open doors were holding the check back.
    frames(1, kDt);
    EXPECT_TRUE(shown("EkiShinko"));
}

TEST_F(NewSignalTest, CrowdedTrainAnnouncementNeedsCrowdAndDrawAndPlaysOncePerStation) {
    struct Case {
        int station;
        int konzatsu;
        float k;
        bool plays;
    };
    // All limits are strict: congestion above 100 at the first station or 120 at the third,
    // together with a draw above 200. The draw is the one that picks the in-car announcement, and
    // those windows all lie below 200.
    const Case cases[] = {
        {1, 101, 250, true},  {1, 100, 250, false}, {1, 101, 200, false}, {1, 101, 201, true},
        {3, 121, 250, true},  {3, 120, 250, false}, {3, 121, 200, false}, {1, -1, 399, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "station " << c.station << " K " << c.konzatsu << " k " << c.k);
        load(signalScene());
        sig = on<NewSignal>("signal");
        start(c.k);
        station(c.station);
        TimeController::TimeTime = c.station == 1 ? 21 : 391;
        PointController::konzatsu = c.konzatsu;
        doorsOpen();
        // Loading shows the object and so plays its clip; that play must not be counted with the
        // real one.
        events.clear();
        // At 10 s this outlasts the 8 s clip, so an announcement that started over after its end
        // would be counted twice.
        frames(20, kDt);
        EXPECT_EQ(crowdedPlays(), c.plays ? 1 : 0);
        EXPECT_EQ(shown("konzatsuhassya"), c.plays);
        EXPECT_EQ(c.station == 1 ? sig->konzatsuhousou1 : sig->konzatsuhousou3, c.plays);
    }
}

TEST_F(NewSignalTest, CrowdedTrainAnnouncementRestartsAtTheThirdStation) {
    start(250);
    events.clear();  // the scene had it shown (and playing) before its start hid it
    PointController::konzatsu = 150;
    doorsOpen();
    TimeController::TimeTime = 21;
    // 6 s are enough for the announcement to start but too short for its clip to end. The speed
    // stays at 0, so the train does not depart in between.
    frames(12, kDt);
    ASSERT_EQ(crowdedPlays(), 1);
    ASSERT_TRUE(shown("konzatsuhassya"));

    // Still playing when the third station's turn comes: hidden and shown in one frame.
    station(3);
    TimeController::TimeTime = 391;
    events.clear();
    frames(12, kDt);
    const auto sounds = events.of("sound");
    std::vector<std::pair<std::uint64_t, std::string>> seen;
    for (const auto& e : sounds)
        if (e.fields["source"] == "konzatsuhassya") seen.emplace_back(e.frame, e.fields["op"]);
    // The clip plays only on being shown, so an object that is still shown has to be hidden first
    // to start over. Exactly two events also rule out a further restart in the remaining frames.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].second, "stop");
    EXPECT_EQ(seen[1].second, "play");
    EXPECT_EQ(seen[0].first, seen[1].first) << "in the same frame";
    EXPECT_TRUE(sig->konzatsuhousou3);
}

TEST_F(NewSignalTest, StationsWithoutASignalFollowTheClockAlone) {
    struct Case {
        int station;
        float departAt;  ///< the last clock reading that still holds the signal
        int kudari;
        const char* announcement;  ///< shown with the doors open, or nullptr
    };
    // The clock limits are strict: 210 still holds the signal and 211 clears it. Each of these
    // stations announces in one direction only, down at the second and up at the fourth.
    const Case cases[] = {
        {2, 210, 1, "leavehousoukinzaikiiki2"},
        {2, 210, 0, nullptr},
        {4, 570, 0, "leavehousoukutikawaiki2"},
        {4, 570, 1, nullptr},
    };
    const std::vector<std::string> leaves = {"leavehousoukutikawaiki", "leavehousoukinzaikiiki",
                                             "leavehousoukinzaikiiki2", "leavehousoukutikawaiki2"};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "station " << c.station << " kudari " << c.kudari);
        load(signalScene());
        sig = on<NewSignal>("signal");
        store().set("kudari", c.kudari);
        start();
        station(c.station);
        RightController::isOpend = false;
        // These two lights and the wait are set by hand so that the section has something to
        // clear. EkiShingo is still shown from the scene start and must go off too, as these
        // stations have no station signal.
        object("EkiTojime").show();
        object("EkiShinko").show();
        sig->EkiWait = 4;
        TimeController::TimeTime = c.departAt;
        frames(1, kDt);
        EXPECT_EQ(shownOf({"Shinko", "EkiShingo", "EkiShinko", "EkiTojime"}), std::vector<std::string>{});
        EXPECT_EQ(sig->EkiWait, 0);

        TimeController::TimeTime = c.departAt + 1;
        ZarnoMain::BackSpeed = 14.5f;  // still below the running speed
        frames(1, kDt);
        EXPECT_TRUE(shown("Shinko"));
        // The first frame lights Shinko and only the second can read it into the flag.
        frames(1, kDt);
        EXPECT_TRUE(NewSignal::ShingouShinko) << "no station release needed here";
        EXPECT_EQ(shownOf(leaves), std::vector<std::string>{});
        RightController::isOpend = true;
        frames(1, kDt);
        EXPECT_EQ(shownOf(leaves), c.announcement ? std::vector<std::string>{c.announcement} : std::vector<std::string>{});

        ZarnoMain::BackSpeed = 15;
        frames(1, kDt);
        EXPECT_FALSE(shown("Shinko"));
        // In the frame of departure the flag was still read from the lit Shinko, so it falls one
        // frame later.
        frames(1, kDt);
        EXPECT_FALSE(NewSignal::ShingouShinko);
    }
}

TEST_F(NewSignalTest, LastStationHasNoSection) {
    // A draw of 5 would play Shanai at the first station, so the unchanged Shanaitime below shows
    // that no in-car window applies here.
    start(5);
    station(5);
    // The three lights are set opposite to how the scene start leaves them, so both a station
    // section and a repeated start would be noticed.
    object("Shinko").show();
    object("EkiTojime").show();
    object("EkiShingo").hide();
    TimeController::TimeTime = 1000;
    doorsOpen();
    frames(30, kDt);
    EXPECT_EQ(shownOf(kObjects), (std::vector<std::string>{"Shinko", "EkiTojime"}));
    EXPECT_EQ(sig->EkiWait, 0);
    EXPECT_EQ(sig->Shanaitime, 0);
    // The flag is worked out even without a station section, and here it needs only the Shinko lit
    // above.
    EXPECT_TRUE(NewSignal::ShingouShinko);
}

}  // namespace
}  // namespace game
