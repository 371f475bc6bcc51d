// The cab panel: start state by month, car temperature and its label, comfort, limits,
// repeater lamps, settings pages, air conditioner cycle, announcements, emergency silence.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cab/Mute.h"
#include "game/tests/game_fixture.h"
#include "run/ZarnoMain.h"
#include "scoring/PointController.h"

namespace game {
namespace {

using nlohmann::json;

// Each name serves twice in the scene, as the suffix of a button object ("btn_Tapped5") and as the
// call target ("Mute.Tapped5"). A handler missing here gets no button, so press() has nothing to
// click for it.
const char* const kHandlers[] = {
    "TappedSettei", "TappedSettei1", "TappedSettei2", "TappedSettei3", "TappedSettei4", "tappedaircon",
    "Tapped1", "Tapped2", "Tapped3", "Tapped4", "Tapped5", "Tapped6",
    "Tapped7", "Tapped8", "Tapped9", "Tapped10", "Tapped11", "Tapped12",
};

/// Everything the panel points at starts in the opposite of its start state, so that the
/// start visibly sets it. The pages sit among other panel items of one parent.
std::string panelScene() {
    // The announcements last 8 seconds, so one is still running when the next button is pressed.
    // The expected "stop" entries depend on that overlap.
    json clips = {{"click", {{"length", 0.2}}}};
    for (int n = 1; n <= 12; ++n) clips["h" + std::to_string(n)] = {{"length", 8.0}};

    json fields = {{"temptext", "temptext"}, {"audio1", "click"}};
    const char* objectFields[] = {"airoff", "airhot", "aircool", "good", "cold", "hot", "coolersound",
                                  "heatersound", "dan", "rei", "sokutou1", "sokutou2", "sokutou3", "sokutou4",
                                  "L1", "L2", "L3", "L4", "R1", "R2", "R3", "R4"};
    // These objects carry the name of the field that points to them, so shown("airhot") looks at
    // the very object the panel switches.
    for (const char* f : objectFields) fields[f] = f;
    // The first page's field has no digit, while the objects are numbered from 1, which lets the
    // tests build page names as "page" plus a number.
    fields["Setteiobj"] = "page1";
    fields["Setteiobj2"] = "page2";
    fields["Setteiobj3"] = "page3";
    fields["Setteiobj4"] = "page4";
    for (int n = 1; n <= 12; ++n) fields["h" + std::to_string(n)] = "h" + std::to_string(n);

    // The audio source sits on the same object as the behaviour, and sounds() relies on its name,
    // "panel".
    json objects = json::array();
    objects.push_back({{"name", "panel"}, {"source", json::object()}, {"behaviours", {{{"class", "Mute"}, {"fields", fields}}}}});

    // Child order matters: the pages load at positions 6 to 9, behind all six other items, so a
    // page found at position 4 to 7 must have been moved there.
    json canvas = {{"name", "canvas"}, {"children", json::array()}};
    for (const char* n : {"b0", "b1", "b2", "b3", "b4", "b5", "page1", "page2", "page3", "page4"})
        canvas["children"].push_back({{"name", n}});
    objects.push_back(canvas);

    const char* hiddenAtLoad[] = {"airoff", "good", "cold", "hot"};
    for (const char* f : objectFields) {
        // The name is wrapped in std::string because comparing two const char* values would
        // compare addresses, not text.
        bool hidden = false;
        for (const char* h : hiddenAtLoad) hidden = hidden || std::string(f) == h;
        objects.push_back({{"name", f}, {"shown", !hidden}});
    }
    objects.push_back({{"name", "temptext"}, {"label", {{"text", "scene"}}}});
    // The buttons name their handler as text, so a press goes through the event dispatch instead
    // of a direct C++ call.
    for (const char* h : kHandlers)
        objects.push_back({{"name", std::string("btn_") + h},
                           {"button", {{"onClick", {{{"target", "panel"}, {"call", std::string("Mute.") + h}}}}}}});

    return json{{"assets", {{"clips", clips}}}, {"objects", objects}}.dump();
}

// Tests call start() first, then alternate press() or frames() with the query helpers. A test may
// call start() repeatedly to compare several months, and each call loads a new scene.
class MuteTest : public testing::GameTest {
protected:
    /// Loads the panel with the device clock in `month` and runs the first frame (the
    /// start, then a frame step of `dt`; 0 leaves the start temperature as it is).
    void start(int month, float dt = 0) {
        // The clock has to be set before the first frame, because that frame runs the panel's
        // start, which takes the month from it.
        engine_->device().month = month;
        load(panelScene());
        frames(1, dt);
        // Fetched again after each load, since a pointer kept from an earlier scene would not
        // refer to the new panel.
        mute = on<Mute>("panel");
        // A fatal assertion returns from this helper alone; the calling test carries on after it.
        ASSERT_NE(mute, nullptr);
        // Drops whatever loading and starting logged, so sounds() reports just what the test
        // itself causes.
        events.clear();
    }
    /// Presses a panel button and runs one frame (the click is dispatched before the step).
    void press(const std::string& handler, float dt = 0) {
        // With the default dt of 0 a press leaves the temperature alone, so tests can step through
        // the air conditioner modes without disturbing the value they measure.
        click("btn_" + handler);
        frames(1, dt);
    }
    bool shown(std::string_view name) { return object(name).shown(); }
    std::string label() { return std::string(platform::LabelRef(object("temptext")).text()); }
    /// The one comfort indicator shown, or "" / "several".
    std::string comfort() {
        // A second visible indicator turns the result into "several" and a third keeps it so.
        // Comparing with one expected name therefore also proves that the other two are hidden.
        std::string out;
        for (const char* c : {"cold", "good", "hot"})
            if (shown(c)) out = out.empty() ? c : "several";
        return out;
    }
    /// Sound operations on the panel's source: "play CLIP" or "stop".
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (const auto& e : events.of("sound")) {
            // A sound from any other object fails here, even when the resulting list would match.
            EXPECT_EQ(e.fields["source"], "panel");
            out.push_back(e.fields["op"] == "play" ? "play " + e.fields["clip"].get<std::string>()
                                                   : e.fields["op"].get<std::string>());
        }
        return out;
    }

    Mute* mute = nullptr;
};

TEST_F(MuteTest, StartTakesTheMonthAndItsTemperatureAndResetsThePanel) {
    struct Case {
        int month;
        float temp;
        const char* label;
        const char* comfort;
    };
    // The label drops fractions: the second car is 1.04 times the temperature, so 15 gives 15.6
    // and reads 15, while 26 gives 27.04 and reads 27.
    const Case cases[] = {
        {1, 15, "15  15  14  15", "cold"}, {2, 15, "15  15  14  15", "cold"},  {3, 23, "23  23  22  23", "good"},
        {4, 23, "23  23  22  23", "good"}, {5, 26, "26  27  25  26", "good"},  {6, 26, "26  27  25  26", "good"},
        {7, 34, "34  35  32  34", "hot"},  {8, 34, "34  35  32  34", "hot"},   {9, 26, "26  27  25  26", "good"},
        {10, 23, "23  23  22  23", "good"}, {11, 15, "15  15  14  15", "cold"}, {12, 15, "15  15  14  15", "cold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "month " << c.month);
        start(c.month);
        EXPECT_EQ(mute->month, std::to_string(c.month));
        EXPECT_FLOAT_EQ(mute->temp, c.temp);
        EXPECT_EQ(label(), c.label);
        EXPECT_EQ(comfort(), c.comfort);
        for (const char* hidden : {"page1", "page2", "page3", "page4", "airhot", "aircool", "dan", "rei",
                                   "coolersound", "heatersound"})
            EXPECT_FALSE(shown(hidden)) << hidden;
        EXPECT_TRUE(shown("airoff"));
    }
}

TEST_F(MuteTest, TemperatureMovesBySeasonCrowdingAndAirConditioner) {
    struct Case {
        int month;
        int konzatsu;
        int airconPresses;  ///< 1 heating, 2 cooling, 3 off again
        float perSecond;
    };
    // The rates are sums of independent parts. July adds 0.06 and cooling takes 0.3, giving -0.24.
    // The last row joins all three: February -0.05, crowding above 110 +0.105 and cooling -0.3
    // make -0.245. The pairs 70/71 and 110/111 pin the crowding steps, where 0.105 is the whole
    // crowding share and is not added to 0.05.
    const Case cases[] = {
        {7, 0, 0, 0.06f},    {8, 0, 0, 0.06f},    {7, 0, 2, -0.24f},   {12, 0, 0, -0.05f},
        {12, 0, 1, 0.25f},   {1, 0, 0, -0.05f},   {5, 0, 0, 0.05f},    {9, 0, 0, 0.05f},
        {3, 0, 0, 0},        {10, 0, 0, 0},       {3, 70, 0, 0},       {3, 71, 0, 0.05f},
        {3, 110, 0, 0.05f},  {3, 111, 0, 0.105f}, {3, 200, 0, 0.105f}, {3, 0, 1, 0.3f},
        {3, 0, 2, -0.3f},    {3, 0, 3, 0},        {2, 111, 2, -0.245f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "month " << c.month << " konzatsu " << c.konzatsu << " presses "
                                          << c.airconPresses);
        // This is a static member, independent of the loaded scene, so each row writes its own
        // value before starting.
        PointController::konzatsu = c.konzatsu;
        start(c.month);
        for (int i = 0; i < c.airconPresses; ++i) press("tappedaircon");
        // Taken after the presses, so the difference covers just the 10 measured seconds. The
        // largest change is 3 degrees, from 23 to 26 or 20, which stays between the limits of 10
        // and 40.
        const float before = mute->temp;
        frames(20, 0.5f);  // 10 s, well inside the limits
        EXPECT_NEAR((mute->temp - before) / 10.0f, c.perSecond, 1e-4f);
    }
}

TEST_F(MuteTest, JulyCoolingTurnsHotToGoodOnceAt28OrBelow) {
    start(7);
    EXPECT_EQ(comfort(), "hot");
    press("tappedaircon");
    press("tappedaircon");
    ASSERT_TRUE(shown("aircool"));
    bool sawHot = false;
    bool sawGood = false;
    // Net cooling is 0.24 a second, or 0.12 a frame. From 34 it takes about 50 frames to reach 28
    // and 59 to pass 27, so the cap of 100 merely stops a panel that fails to cool.
    for (int i = 0; i < 100 && mute->temp > 27; ++i) {
        frames(1, 0.5f);
        // Judged on this frame's temperature, after its changes.
        const std::string expected = mute->temp <= 28 ? "good" : "hot";
        EXPECT_EQ(comfort(), expected) << "temp " << mute->temp;
        sawHot = sawHot || expected == "hot";
        sawGood = sawGood || expected == "good";
    }
    // Both flags must be set, otherwise the loop could pass without ever crossing the boundary.
    EXPECT_TRUE(sawHot);
    EXPECT_TRUE(sawGood);
}

TEST_F(MuteTest, ComfortBoundariesAreJudgedAfterTheFramesChanges) {
    struct Case {
        float temp;
        const char* comfort;
    };
    // Both ends of the comfortable range belong to it: 23 and 28 are good, 22.99 is cold and 28.01
    // is hot. A frame time of 0 keeps the assigned value unchanged until it is judged.
    const Case cases[] = {{10, "cold"}, {22.99f, "cold"}, {23, "good"}, {25, "good"},
                          {28, "good"}, {28.01f, "hot"},  {40, "hot"}};
    start(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "temp " << c.temp);
        mute->temp = c.temp;
        frames(1, 0);
        EXPECT_EQ(comfort(), c.comfort);
    }
    // 23.02 shows good in the label's frame, but this frame's cooling takes it below 23.
    press("tappedaircon");
    press("tappedaircon");
    // March has no drift of its own, so half a second of cooling takes 0.15 and leaves 22.87.
    mute->temp = 23.02f;
    frames(1, 0.5f);
    EXPECT_EQ(label(), "23  23  22  23");
    EXPECT_EQ(comfort(), "cold");
}

TEST_F(MuteTest, LabelShowsFourCarsFromTheTemperatureBeforeThisFramesChanges) {
    struct Case {
        float temp;
        const char* label;
    };
    // 25 x 1.04 and 12.5 x 1.04 land on whole numbers only in single precision.
    const Case cases[] = {{23, "23  23  22  23"}, {34, "34  35  32  34"}, {25, "25  26  24  25"},
                          {12.5f, "12  13  12  12"}, {23.99f, "23  24  23  24"}, {41, "41  42  39  41"},
                          {9.5f, "9  9  9  9"}};
    // July drift and heating together add 0.36 in the one-second frame. From 23.99 that gives
    // 24.35, so a label drawn after the change would start with 24 instead of 23.
    start(7);
    press("tappedaircon");  // heating: every frame changes the temperature noticeably
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "temp " << c.temp);
        mute->temp = c.temp;
        frames(1, 1.0f);
        EXPECT_EQ(label(), c.label);
        // Proves that the temperature really moved in this frame; without that, the label check
        // could not tell the old value from the new one.
        EXPECT_NE(mute->temp, c.temp);
    }
}

TEST_F(MuteTest, LimitsHoldOneFrameLate) {
    struct Case {
        int month;
        int airconPresses;
        float startTemp;
        float heldAt;        ///< the limit plus one frame's change
        const char* label;   ///< drawn from the held value, before the limit
        const char* comfort;
    };
    // A frame draws the label, applies the limit and then adds its change, so the value settles
    // just outside the limit. In December 9.975 is drawn as 9, lifted to 10 and lowered by 0.025
    // to 9.975 again.
    const Case cases[] = {
        {12, 0, 15, 10 - 0.05f * 0.5f, "9  10  9  10", "cold"},               // the season alone
        {7, 1, 39, 40 + 0.36f * 0.5f, "40  41  38  40", "hot"},               // heating in summer
        {1, 2, 12, 10 - 0.35f * 0.5f, "9  10  9  10", "cold"},                // cooling in winter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "month " << c.month << " presses " << c.airconPresses);
        start(c.month);
        for (int i = 0; i < c.airconPresses; ++i) press("tappedaircon");
        mute->temp = c.startTemp;
        float lowest = mute->temp;
        float highest = mute->temp;
        // The 300 frames make 150 seconds. The slowest row needs 100 of them to fall from 15 to 10
        // at 0.05 a second, so all rows have settled by the end.
        for (int i = 0; i < 300; ++i) {
            frames(1, 0.5f);
            lowest = std::min(lowest, mute->temp);
            highest = std::max(highest, mute->temp);
        }
        EXPECT_NEAR(mute->temp, c.heldAt, 1e-4f);
        EXPECT_EQ(label(), c.label);
        EXPECT_EQ(comfort(), c.comfort);
        // The extremes are seeded with the start value, so these two checks confine the whole run
        // between start and held value, not just its last frame.
        EXPECT_GE(lowest, std::min(c.startTemp, c.heldAt) - 1e-4f);
        EXPECT_LE(highest, std::max(c.startTemp, c.heldAt) + 1e-4f);
    }
}

TEST_F(MuteTest, DecemberHeatingFromTheLowerLimitGainsAQuarterDegreeASecond) {
    start(12);
    EXPECT_EQ(comfort(), "cold");
    frames(300, 0.5f);
    ASSERT_NEAR(mute->temp, 9.975f, 1e-4f);
    // The click is handled before the step, so heating already counts in this frame: 0.3 less the
    // December loss of 0.05 is 0.25 a second.
    press("tappedaircon", 0.5f);
    // The limit lifts it to 10 first, then the net gain of this frame.
    EXPECT_NEAR(mute->temp, 10 + 0.25f * 0.5f, 1e-4f);
    frames(8, 0.5f);
    // Eight more frames make nine with heating on, or 4.5 seconds, which ends at 11.125.
    EXPECT_NEAR(mute->temp, 10 + 0.25f * 4.5f, 1e-4f);
}

TEST_F(MuteTest, RepeaterLampsMirrorTheSideLampsOnTheSideOfTheDirection) {
    // Side lamp patterns, sokutou1 first.
    const std::vector<std::vector<bool>> patterns = {
        {true, false, false, false}, {false, true, false, false}, {false, false, true, false},
        {false, false, false, true}, {true, true, false, true},   {false, false, false, false},
        {true, true, true, true},
    };
    start(3);
    // The store is read every frame: the direction changes between cases of one scene.
    for (int kudari : {0, 1, 2, 0}) {
        for (const auto& p : patterns) {
            SCOPED_TRACE(::testing::Message() << "kudari " << kudari << " pattern " << p[0] << p[1] << p[2] << p[3]);
            store().set("kudari", kudari);
            for (int i = 0; i < 4; ++i) object("sokutou" + std::to_string(i + 1)).setShown(p[static_cast<std::size_t>(i)]);
            frames(1);
            for (int i = 0; i < 4; ++i) {
                const bool lit = p[static_cast<std::size_t>(i)];
                // Appended, not `"L" + std::to_string(...)`: GCC 12 at -O3 warns (-Wrestrict) on that.
                std::string left = "L", right = "R";
                left += std::to_string(i + 1);
                right += std::to_string(4 - i);  // reversed on the right side
                // The side not in use must stay dark even when all four side lamps are lit.
                EXPECT_EQ(shown(left), kudari == 0 && lit) << left;
                EXPECT_EQ(shown(right), kudari != 0 && lit) << right;
            }
        }
    }
}

TEST_F(MuteTest, SetteiOpensOnPageOneAboveThePanelAndClosesFromAnyPage) {
    start(3);
    // Moving pages 1 to 4 to position 4 one after another pushes the earlier ones back, which
    // leaves them in reverse order. The second round starts from this order and must arrive at it
    // again.
    const std::vector<std::string> order = {"b0", "b1", "b2", "b3", "page4", "page3", "page2", "page1", "b4", "b5"};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        press("TappedSettei");
        EXPECT_TRUE(shown("page1"));
        EXPECT_FALSE(shown("page2"));
        EXPECT_FALSE(shown("page3"));
        EXPECT_FALSE(shown("page4"));
        // Each page in turn went to position 4: page 1 ends last, drawn over the others.
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(object(order[i]).siblingIndex(), static_cast<int>(i)) << order[i];
        press("TappedSettei");
        for (const char* p : {"page1", "page2", "page3", "page4"}) EXPECT_FALSE(shown(p)) << p;
    }
    // Nothing was cleared during the two rounds, so this covers all four presses: the settings
    // button makes no sound.
    EXPECT_TRUE(sounds().empty());

    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(::testing::Message() << "page " << n);
        events.clear();
        press("TappedSettei");
        press("TappedSettei" + std::to_string(n));
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(shown("page" + std::to_string(k)), k == n) << k;
        // One click for two presses: it belongs to the page button, as the settings button is
        // silent.
        EXPECT_EQ(sounds(), (std::vector<std::string>{"play click"}));
        // Switching works from a closed panel too, and the settings button closes any page.
        press("TappedSettei");
        for (int k = 1; k <= 4; ++k) EXPECT_FALSE(shown("page" + std::to_string(k))) << k;
        press("TappedSettei" + std::to_string(n));
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(shown("page" + std::to_string(k)), k == n) << k;
        press("TappedSettei");
        for (int k = 1; k <= 4; ++k) EXPECT_FALSE(shown("page" + std::to_string(k))) << k;
    }
}

TEST_F(MuteTest, AirConditionerCyclesOffHeatingCoolingOff) {
    struct Step {
        const char* mark;  ///< the one mode mark shown
        bool coolersound, heatersound, dan, rei;
    };
    // The fourth press repeats the first, showing that the cycle wraps from off back to heating.
    const Step steps[] = {
        {"airhot", false, true, true, false},
        {"aircool", true, false, false, true},
        {"airoff", false, false, false, false},
        {"airhot", false, true, true, false},
    };
    start(3);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(::testing::Message() << "press " << i + 1);
        events.clear();
        press("tappedaircon");
        for (const char* m : {"airoff", "airhot", "aircool"}) EXPECT_EQ(shown(m), std::string(m) == s.mark) << m;
        EXPECT_EQ(shown("coolersound"), s.coolersound);
        EXPECT_EQ(shown("heatersound"), s.heatersound);
        EXPECT_EQ(shown("dan"), s.dan);
        EXPECT_EQ(shown("rei"), s.rei);
        // The running sounds are objects being shown or hidden, so the panel's own source logs
        // nothing but the click.
        EXPECT_EQ(sounds(), (std::vector<std::string>{"play click"}));
    }
}

TEST_F(MuteTest, AnnouncementButtonsCutThePlayingAnnouncement) {
    start(3);
    press("Tapped5");
    // Nothing was playing yet, so no "stop" comes first. The click follows the announcement and
    // does not cut it.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play h5", "play click"}));
    events.clear();
    press("Tapped3");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"stop", "play h3", "play click"}));
    // The announcement from Tapped3 is still playing, so even the first pass expects a "stop".
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(::testing::Message() << "Tapped" << n);
        events.clear();
        press("Tapped" + std::to_string(n));
        EXPECT_EQ(sounds(), (std::vector<std::string>{"stop", "play h" + std::to_string(n), "play click"}));
    }
}

TEST_F(MuteTest, EmergencyBrakeSilencesThePanelEveryFrame) {
    start(3);
    press("Tapped1");
    frames(5);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play h1", "play click"}));  // frames alone never stop it

    events.clear();
    // The flag is static and stays set until the test clears it, so the frames in between all run
    // under the emergency brake.
    ZarnoMain::kinkyu = true;
    frames(1);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"stop"}));

    // While the brake acts, a click is cut off in the frame it is pressed.
    events.clear();
    press("TappedSettei2");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play click", "stop"}));
    events.clear();
    press("Tapped7");
    // The handler runs first and starts both sounds; the frame step that follows then ends them
    // with a single "stop".
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play h7", "play click", "stop"}));

    events.clear();
    ZarnoMain::kinkyu = false;
    press("Tapped2");
    frames(3);
    // No "stop" comes first because the brake had already silenced h7, and none follows in the
    // three frames after release.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play h2", "play click"}));
}

}  // namespace
}  // namespace game
