// The classic door leaves: the two-speed family as a table of its numbers, and the
// cushioned pair, KokL running as KokR's mirror image.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "classic/KokL.h"
#include "classic/KokR.h"
#include "classic/Right.h"
#include "game/tests/game_fixture.h"

namespace game {
namespace {

using nlohmann::json;
// Drives the door leaves frame by frame and checks where they stop, how long they take, and what
// they show, play and log. The two-speed classes differ only in numbers and extras, so one table
// feeds the same two tests, which reach handlers and flags by name because the C++ type varies
// from row to row. The cushioned pair has its own fixture with both leaves in one scene, compared
// on each frame. Both fixtures run a frame of zero length after loading, so set-up is done before
// a test begins.
constexpr float kDt = 1.0f / 60.0f;

struct LeafCase {
    const char* cls;
    // +1 for a leaf that opens towards greater x, -1 for one that opens towards smaller x.
    // Multiplying by it lets one comparison serve both directions.
    float sign;
    platform::Vec3 closed;
    // The x where the speed drops from 1 unit a second to half of that.
    float fastUntil;
    float openEnd;
    // Set when the leaf is put at an exact position on reaching the open end; empty when it stays
    // wherever its last step landed.
    std::optional<platform::Vec3> putOpen;
    bool parts;  ///< shows objects and sounds
    bool buttons;
    // When true, a press to close is ignored at the closed end; when false, the press raises the
    // flag wherever the leaf is.
    bool conditional;  ///< the handlers look at the position
    std::vector<std::string> logs;  ///< one open-and-close
};

// The expected opening time follows from a row's numbers. Right goes from 1.1 to 2.8 at full speed
// in 1.7 s, then 0.5 further at half speed in 1 s: 2.7 s, or about 162 frames.
const LeafCase kLeaves[] = {
    {"Right", 1, {1.1f, 1.9f, 0}, 2.8f, 3.3f, std::nullopt, true, true, true, {"Opened", "Closed"}},
    {"RapidR", 1, {0.25f, 2, 0}, 3.0f, 3.6f, platform::Vec3{3.6f, 2, 0}, true, false, true, {"Closed"}},
    {"Rapid01R", 1, {0.18f, 1.8f, 0}, 3.9f, 4.5f, platform::Vec3{4.5f, 1.8f, 0}, true, false, true, {"Closed"}},
    {"Right2", 1, {-12.2f, 2, 0.2f}, -10.5f, -10, std::nullopt, false, false, true, {"Opened", "Closed"}},
    {"Left", -1, {-1.1f, 1.9f, 0}, -2.8f, -3.3f, std::nullopt, false, false, false, {}},
    {"Left2", -1, {-14.5f, 2, 0.2f}, -16.2f, -16.7f, platform::Vec3{-16.7f, 2, 0.2f}, false, false, false, {}},
    {"LeftController", -1, {-1.1f, 2, 0.2f}, -2.8f, -3.2f, platform::Vec3{-3.2f, 2, 0.2f}, false, false, false, {}},
};

class TwoSpeedLeaves : public testing::GameTest, public ::testing::WithParamInterface<LeafCase> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        const LeafCase& c = GetParam();
        json fields = json::object();
        json objects = json::array();
        if (c.parts) {
            for (const char* o : {"OpenObj", "CloseObj", "MoveObj", "MoveObj2"}) {
                fields[o] = o;
                objects.push_back({{"name", o}});
            }
            fields["sound2"] = "thud";
        }
        if (c.buttons) {
            fields["Openbuttun"] = "Openbuttun";
            fields["Closebuttun"] = "Closebuttun";
            // The buttons start the opposite way round from what the test expects, so the check
            // can pass only if set-up really switches them.
            objects.push_back({{"name", "Openbuttun"}, {"shown", false}});
            objects.push_back({{"name", "Closebuttun"}});
        }
        // Starts away from every closed position in the table, which proves that the leaf places
        // itself at set-up.
        objects.push_back({{"name", "Leaf"}, {"position", {5, 5, 5}}, {"source", json::object()},
                           {"behaviours", {{{"class", c.cls}, {"fields", fields}}}}});
        load(json{{"assets", {{"clips", {{"thud", {{"length", 0.5}}}}}}}, {"objects", objects}}.dump(), "Stage03");
        frames(1, 0);
    }
    platform::Behaviour* leaf() { return object("Leaf").behaviourNamed(GetParam().cls); }
    void call(const char* h) { leaf()->classInfo().handlers[leaf()->classInfo().handlerIndex(h)].call(*leaf()); }
    bool flag(const char* f) { return std::get<bool>(leaf()->classInfo().field(f)->read(leaf())); }
    float x() { return object("Leaf").position().x; }
    int runWhile(const char* f) {
        int n = 0;
        // The cap, about 33 s of frames, ends the loop for a leaf that never arrives, so the
        // checks that follow fail instead of the run hanging.
        while (flag(f) && n < 2000) {
            frames(1, kDt);
            ++n;
        }
        return n;
    }
};

TEST_P(TwoSpeedLeaves, OpensFastThenSlowAndClosesBackToItsClosedPosition) {
    const LeafCase& c = GetParam();
    EXPECT_EQ(object("Leaf").position(), c.closed);
    if (c.parts) {
        for (const char* o : {"OpenObj", "CloseObj", "MoveObj", "MoveObj2"}) EXPECT_FALSE(object(o).shown()) << o;
    }
    if (c.buttons) {
        EXPECT_TRUE(object("Openbuttun").shown());
        EXPECT_FALSE(object("Closebuttun").shown());
    }
    call("TappedOpen");
    EXPECT_TRUE(flag("isOpen"));
    frames(1, kDt);
    EXPECT_NEAR(x(), c.closed.x + c.sign * kDt, 1e-5) << "1 unit a second";
    if (c.parts) {
        EXPECT_TRUE(object("MoveObj").shown());
    }
    // The 1 is the frame already run above to measure the first step.
    const int opening = 1 + runWhile("isOpen");
    const float fast = std::abs(c.fastUntil - c.closed.x);
    const float slow = std::abs(c.openEnd - c.fastUntil);
    // Half speed doubles the time of the slow stretch. Two frames of slack cover the steps that
    // overshoot the change of speed and the end.
    EXPECT_NEAR(opening * kDt, fast + 2 * slow, 2 * kDt);
    if (c.putOpen) {
        EXPECT_EQ(object("Leaf").position(), *c.putOpen);
    } else {
        // A slow step is 0.5 / 60, about 0.008, which is the furthest the leaf can run past the
        // end.
        EXPECT_NEAR(x(), c.openEnd, 0.5f * kDt + 1e-5) << "left where the last slow step put it";
    }
    if (c.parts) {
        EXPECT_FALSE(object("MoveObj").shown());
        EXPECT_FALSE(object("MoveObj2").shown());
        EXPECT_TRUE(object("OpenObj").shown());
    }
    call("TappedClose");
    EXPECT_TRUE(flag("isClose"));
    runWhile("isClose");
    EXPECT_EQ(object("Leaf").position(), c.closed);
    if (c.parts) {
        EXPECT_TRUE(object("CloseObj").shown());
        EXPECT_FALSE(object("OpenObj").shown());
        EXPECT_EQ(events.played(), (std::vector<std::string>{"thud", "thud"}));
    }
    if (c.buttons) {
        EXPECT_TRUE(object("Openbuttun").shown());
    }
    EXPECT_EQ(events.lines(), c.logs);
}

TEST_P(TwoSpeedLeaves, APressTowardsTheEndWhereTheLeafIsLooksAtThePositionOrNot) {
    const LeafCase& c = GetParam();
    call("TappedClose");
    EXPECT_EQ(flag("isClose"), !c.conditional) << "at the closed end";
    EXPECT_FALSE(flag("isOpen"));
    call("TappedOpen");
    // Half a second at full speed covers about 0.5, well inside the shortest fast stretch of 1.7,
    // so the reversal is tested midway and not at an end.
    frames(30, kDt);
    const float at = x();
    call("TappedClose");
    EXPECT_FALSE(flag("isOpen"));
    EXPECT_TRUE(flag("isClose"));
    frames(1, kDt);
    EXPECT_LT(c.sign * x(), c.sign * at) << "reversed at once";
}

INSTANTIATE_TEST_SUITE_P(, TwoSpeedLeaves, ::testing::ValuesIn(kLeaves),
                         [](const auto& i) { return std::string(i.param.cls); });

// Only R is given a sound and objects to show; L runs bare, so what is seen or heard in these
// tests comes from KokR.
class CushionedLeaves : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        json objects = {
            {{"name", "MoveObj0"}}, {{"name", "MoveObj"}}, {{"name", "MoveObj2"}}, {{"name", "OpenObj"}}, {{"name", "CloseObj"}},
            {{"name", "R"}, {"source", json::object()},
             {"behaviours",
              {{{"class", "KokR"},
                {"fields", {{"sound2", "thud"}, {"OpenObj", "OpenObj"}, {"CloseObj", "CloseObj"}, {"MoveObj0", "MoveObj0"},
                            {"MoveObj", "MoveObj"}, {"MoveObj2", "MoveObj2"}}}}}}},
            {{"name", "L"}, {"behaviours", {{{"class", "KokL"}}}}},
        };
        load(json{{"assets", {{"clips", {{"thud", {{"length", 0.5}}}}}}}, {"objects", objects}}.dump(), "Stage03");
        frames(1, 0);
    }
    KokR* right() { return on<KokR>("R"); }
    KokL* left() { return on<KokL>("L"); }
    float xr() { return object("R").position().x; }
    float xl() { return object("L").position().x; }
};

TEST_F(CushionedLeaves, OpenWithACushionAndCloseWithAnotherKokLMirroringKokR) {
    EXPECT_EQ(object("R").position(), (platform::Vec3{1.1f, 1.9f, 0}));
    EXPECT_EQ(object("L").position(), (platform::Vec3{-1.1f, 1.9f, 0}));
    right()->TappedOpen();
    left()->TappedOpen();
    int n = 0;
    bool lastStretch = false;
    while ((right()->isOpen || left()->isOpen) && n++ < 3000) {
        frames(1, kDt);
        // Exact equality is meant: both leaves get the same frame times, and changing the sign of
        // a float loses nothing. A number changed in one class alone breaks this.
        ASSERT_EQ(xl(), -xr()) << "frame " << n;
        // Remembered across frames, because the object need not still be shown once the loop is
        // over.
        lastStretch = lastStretch || object("MoveObj2").shown();
    }
    EXPECT_TRUE(lastStretch);
    EXPECT_FALSE(left()->isOpen);
    EXPECT_GE(xr(), 3.3f);
    const auto lines = events.lines();
    // Each leaf logs a line for each frame of cushion: 0.4 s is about 24 frames, so some 48 lines
    // for the pair, halved below.
    const auto cushion = std::count(lines.begin(), lines.end(), "isTimer");
    EXPECT_EQ(cushion % 2, 0) << "the same on both leaves";
    EXPECT_NEAR(cushion / 2 * kDt, 0.4, kDt) << "0.4 s of cushion on each leaf";
    EXPECT_FALSE(object("MoveObj0").shown());
    // Drops the lines of the opening, so the counts below belong to closing alone.
    events.clear();
    right()->TappedClose();
    left()->TappedClose();
    n = 0;
    while ((right()->isClose || left()->isClose) && n++ < 3000) {
        frames(1, kDt);
        ASSERT_EQ(xl(), -xr()) << "frame " << n;
    }
    EXPECT_EQ(object("R").position(), (platform::Vec3{1.1f, 1.9f, 0}));
    EXPECT_EQ(object("L").position(), (platform::Vec3{-1.1f, 1.9f, 0}));
    const auto closing = events.lines();
    EXPECT_GT(std::count(closing.begin(), closing.end(), "isTimer2"), 0);
    EXPECT_EQ(events.played(), (std::vector<std::string>{"thud"})) << "only KokR sounds";
}

TEST_F(CushionedLeaves, AFrameLongEnoughToJumpTheCushionZoneGetsNoCushion) {
    // Placed by hand just short of the cushion zone. A cushion begins only if a frame ends inside
    // the zone, and this one step goes right over it.
    object("R").setPosition({2.45f, 1.9f, 0});
    right()->TappedOpen();
    // 0.6 units a second for half a second: from 2.45 to 2.75 in one step.
    frames(1, 0.5f);
    EXPECT_GT(xr(), 2.6f);
    frames(5, 0.5f);
    EXPECT_FALSE(right()->isOpen);
    EXPECT_TRUE(events.lines().empty()) << "no cushion";
}

// No button is pressed: one ordinary frame is enough to bring both leaves back to their closed x.
TEST_F(CushionedLeaves, TheClampKeepsALeafOffItsClosedSide) {
    object("R").setPosition({0.5f, 1.9f, 0});
    object("L").setPosition({-0.5f, 1.9f, 0});
    frames(1, kDt);
    EXPECT_EQ(xr(), 1.1f);
    EXPECT_EQ(xl(), -1.1f);
}

}  // namespace
}  // namespace game
