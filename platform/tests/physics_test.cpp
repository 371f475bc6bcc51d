// Contacts between boxes during fixed steps, and bodies moved by their animation state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tests/test_support.h"

namespace {

using platform::Engine;
using platform::ObjectRef;
using platform::Vec3;
using sctest::EngineTest;
using sctest::recorded;
using sctest::Recorder;
using sctest::sceneOf;
using Log = std::vector<std::string>;

/// A passenger box of size 1 with a body, tag "passenger".
std::string passenger(const std::string& more = "", const std::string& collider = "{}") {
    return recorded("P", R"("tag": "passenger", "body": true, "position": [-10, 0, 0], "collider": )" + collider +
                             (more.empty() ? "" : ", " + more));
}

/// A 2 x 2 x 2 box at x, tag as given.
std::string box(const std::string& name, const std::string& tag, float x, const std::string& collider,
                const std::string& more = "") {
    return recorded(name, R"("tag": ")" + tag + R"(", "position": [)" + std::to_string(x) +
                              R"(, 0, 0], "collider": )" + collider + (more.empty() ? "" : ", " + more));
}

const std::string kTriggerBox = R"({"size": [2, 2, 2], "trigger": true})";

class Contacts : public EngineTest {
protected:
    /// One frame of exactly one fixed step; returns the contact callbacks it made.
    Log step() {
        frame(Engine::kFixedStep);
        return takeLog({"fixed", "frame", "start", "create", "show"});
    }
    void put(const char* name, float x) { find(name).setPosition({x, 0, 0}); }
};

TEST_F(Contacts, TriggerEntersStaysEveryStepAndLeavesOnBothSides) {
    load("s", sceneOf({passenger(), box("Zone", "zone", 0, kTriggerBox)}));
    EXPECT_EQ(step(), Log{});
    put("P", 0.5f);
    // Stay comes in the first step of the overlap too. The older side (P) is told first.
    EXPECT_EQ(step(), (Log{"P:enter zone", "Zone:enter passenger", "P:stay zone", "Zone:stay passenger"}));
    EXPECT_EQ(step(), (Log{"P:stay zone", "Zone:stay passenger"}));
    frame(3 * Engine::kFixedStep);  // three fixed steps, a stay in each
    EXPECT_EQ(takeCount("P:stay zone"), 3);
    put("P", 10);
    EXPECT_EQ(step(), (Log{"P:leave zone", "Zone:leave passenger"}));
    EXPECT_EQ(step(), Log{});
}

TEST_F(Contacts, PassingIntoAnAdjacentVolumeLeavesTheFirstBeforeEnteringTheNext) {
    load("s", sceneOf({passenger(), box("A", "a", 0, kTriggerBox), box("B", "b", 2, kTriggerBox)}));
    put("P", -0.5f);
    EXPECT_EQ(step(), (Log{"P:enter a", "A:enter passenger", "P:stay a", "A:stay passenger"}));
    put("P", 2.5f);
    EXPECT_EQ(step(), (Log{"P:leave a", "A:leave passenger", "P:enter b", "B:enter passenger", "P:stay b",
                           "B:stay passenger"}));
}

struct BodyCase {
    const char* name;
    bool passengerBody;
    bool zoneBody;
    bool contact;
};

class BodyNeeded : public Contacts, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(BodyNeeded, ContactNeedsABodyOnOneSide) {
    const BodyCase& c = GetParam();
    load("s", sceneOf({recorded("P", std::string(R"("tag": "passenger", "position": [0, 0, 0], "collider": {}, "body": )") +
                                         (c.passengerBody ? "true" : "false")),
                       box("Zone", "zone", 0, kTriggerBox, std::string(R"("body": )") + (c.zoneBody ? "true" : "false"))}));
    Log log = step();
    EXPECT_EQ(!log.empty(), c.contact);
}

INSTANTIATE_TEST_SUITE_P(Sides, BodyNeeded,
                         ::testing::Values(BodyCase{"PassengerBody", true, false, true},
                                           BodyCase{"VolumeBody", false, true, true},
                                           BodyCase{"BothBodies", true, true, true},
                                           BodyCase{"NoBody", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
    const char* name;
    void (*end)(ObjectRef passenger, ObjectRef zone);
};

class SilentEnd : public Contacts, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SilentEnd, HidingDestroyingOrRemovingTheBodyEndsTheContactWithoutALeave) {
    load("s", sceneOf({passenger(), box("Zone", "zone", 0, kTriggerBox)}));
    put("P", 0);
    EXPECT_EQ(step().size(), 4u);
    ObjectRef p = find("P"), zone = find("Zone");
    GetParam().end(p, zone);
    takeLog();
    EXPECT_EQ(step(), Log{});
    // Nor a leave later, when the passenger moves away.
    p.setPosition({10, 0, 0});
    EXPECT_EQ(step(), Log{});
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SilentEnd,
    ::testing::Values(EndCase{"HidePassenger", [](ObjectRef p, ObjectRef) { p.hide(); }},
                      EndCase{"HideVolume", [](ObjectRef, ObjectRef z) { z.hide(); }},
                      EndCase{"DestroyPassenger", [](ObjectRef p, ObjectRef) { platform::destroy(p); }},
                      EndCase{"DestroyVolume", [](ObjectRef, ObjectRef z) { platform::destroy(z); }},
                      EndCase{"RemoveBody", [](ObjectRef p, ObjectRef) { platform::removeBody(p); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Steps in which nothing joins, leaves, shows or hides keep their boxes without looking
// the objects up again; whatever joins or comes back must still be seen at the next step.
/// P, shown or not.
ObjectRef thePassenger() { return ObjectRef(platform::Engine::current()->world().named("P")->front()); }

struct ReturnCase {
    const char* name;
    void (*away)(ObjectRef zone);   ///< after a quiet step in contact
    void (*back)(ObjectRef zone);   ///< after a quiet step apart
};

class ComingBack : public Contacts, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ComingBack, AVolumeBackInTheSceneMakesContactAgain) {
    load("s", sceneOf({recorded("P", R"("tag": "passenger", "body": true, "position": [-10, 0, 0], "collider": {})",
                                R"({"link": "ZoneMould"})"),
                       box("Zone", "zone", 0, kTriggerBox)},
                      R"("templates": [)" + box("Zone", "zone", 0, kTriggerBox, R"("id": "ZoneMould")") + "]"));
    put("P", 0);
    ObjectRef zone = find("Zone");
    EXPECT_EQ(step().size(), 4u);
    EXPECT_EQ(step().size(), 2u);   // a quiet step: stays only
    GetParam().away(zone);
    takeLog();
    EXPECT_EQ(step(), Log{});
    EXPECT_EQ(step(), Log{});       // a quiet step apart
    GetParam().back(zone);
    takeLog();
    EXPECT_EQ(step(), (Log{"P:enter zone", "Zone:enter passenger", "P:stay zone", "Zone:stay passenger"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ComingBack,
    ::testing::Values(ReturnCase{"HiddenAndShown", [](ObjectRef z) { z.hide(); }, [](ObjectRef z) { z.show(); }},
                      ReturnCase{"ParentHiddenAndShown",
                                 [](ObjectRef z) {
                                     z.setParent(platform::findObject("P"));
                                     platform::findObject("P").hide();
                                 },
                                 [](ObjectRef) { thePassenger().show(); }},
                      ReturnCase{"DestroyedAndSpawned", [](ObjectRef z) { platform::destroy(z); },
                                 [](ObjectRef) {
                                     platform::spawn(thePassenger().behaviour<Recorder>()->link, {0, 0, 0});
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Contacts, AVolumeFirstShownAfterQuietStepsMakesContact) {
    load("s", sceneOf({passenger(), box("Zone", "zone", 0, kTriggerBox, R"("shown": false)")}));
    put("P", 0);
    EXPECT_EQ(step(), Log{});
    EXPECT_EQ(step(), Log{});
    platform::ObjectRef(engine().world().named("Zone")->front()).show();
    takeLog();
    EXPECT_EQ(step(), (Log{"P:enter zone", "Zone:enter passenger", "P:stay zone", "Zone:stay passenger"}));
}

TEST_F(Contacts, SolidBoxesCollideOnceWhenContactStarts) {
    load("s", sceneOf({passenger(), box("Wall", "wall", 0, R"({"size": [2, 2, 2]})")}));
    put("P", 0.5f);
    EXPECT_EQ(step(), (Log{"P:hit wall", "Wall:hit passenger"}));
    EXPECT_EQ(step(), Log{});
    EXPECT_EQ(step(), Log{});
    put("P", 10);
    EXPECT_EQ(step(), Log{});
    put("P", 0.5f);
    EXPECT_EQ(step(), (Log{"P:hit wall", "Wall:hit passenger"}));
}

struct FlatCase {
    const char* name;
    bool passengerFlat;
    bool wallFlat;
    Log expected;
};

class Dimensions : public Contacts, public ::testing::WithParamInterface<FlatCase> {};

TEST_P(Dimensions, FlatCollidersMeetOnlyFlatOnes) {
    const FlatCase& c = GetParam();
    auto collider = [](bool flat) { return std::string(R"({"size": [2, 2, 2], "flat": )") + (flat ? "true" : "false") + "}"; };
    load("s", sceneOf({passenger("", collider(c.passengerFlat)), box("Wall", "wall", 0, collider(c.wallFlat))}));
    put("P", 0.5f);
    EXPECT_EQ(step(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, Dimensions,
    ::testing::Values(FlatCase{"BothFlat", true, true, {"P:hit2d wall", "Wall:hit2d passenger"}},
                      FlatCase{"BothSolid", false, false, {"P:hit wall", "Wall:hit passenger"}},
                      FlatCase{"FlatAgainstSolid", true, false, {}},
                      FlatCase{"SolidAgainstFlat", false, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- animation

// A box is kept from step to step while neither its object nor a parent moves: whatever
// moves a parent moves the boxes under it.
struct CarriedCase {
    const char* name;
    void (*change)();   ///< after a first step with P at -10 and the zone at 0, both kept
    Log expected;
};

class CarriedBoxes : public Contacts, public ::testing::WithParamInterface<CarriedCase> {};

TEST_P(CarriedBoxes, ABoxMovesWithItsParents) {
    // P (a body) rides in Cart; the zone hangs off Crane, one unit to its side.
    load("s", sceneOf({R"({"name": "Cart", "position": [-10, 0, 0], "children": [)" +
                           recorded("P", R"("tag": "passenger", "body": true, "collider": {})") + "]}",
                       R"({"name": "Crane", "position": [-1, 0, 0], "children": [)" +
                           box("Zone", "zone", 1, kTriggerBox) + "]}",
                       R"({"name": "Far", "position": [20, 0, 0]})"}));
    EXPECT_EQ(step(), Log{});
    GetParam().change();
    takeLog();
    EXPECT_EQ(step(), GetParam().expected);
}

const Log kEnter{"P:enter zone", "Zone:enter passenger", "P:stay zone", "Zone:stay passenger"};

INSTANTIATE_TEST_SUITE_P(
    Moves, CarriedBoxes,
    ::testing::Values(
        CarriedCase{"CartMovesIn", [] { platform::findObject("Cart").setPosition({0, 0, 0}); }, kEnter},
        CarriedCase{"CraneMovesOver", [] { platform::findObject("Crane").translate({-10, 0, 0}); }, kEnter},
        CarriedCase{"CraneTurnsItOver", [] {
                        // A half turn about the vertical swings the zone from x = 0 to x = -2,
                        // still away from P; then the crane goes to P.
                        platform::findObject("Crane").rotateAboutWorldUp(180);
                        platform::findObject("Crane").setPosition({-8, 0, 0});
                    },
                    kEnter},
        CarriedCase{"ReparentedOntoTheCrane", [] {
                        // Keeps its place, so nothing yet; the crane then carries it away.
                        platform::findObject("P").setParent(platform::findObject("Crane"));
                        platform::findObject("Crane").translate({11, 0, 0});
                    },
                    Log{}},
        CarriedCase{"ReparentedThenCarriedIn", [] {
                        platform::findObject("P").setParent(platform::findObject("Far"));
                        platform::findObject("Far").setPosition({40, 0, 0});
                        platform::findObject("Far").translate({-10, 0, 0});   // P at 0 now
                    },
                    kEnter},
        CarriedCase{"NothingMoves", [] { platform::findObject("Cart").setPosition({-10, 0, 0}); }, Log{}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Contacts, AKeptBoxLeavesWhenItsParentCarriesItOut) {
    load("s", sceneOf({R"({"name": "Cart", "children": [)" +
                           recorded("P", R"("tag": "passenger", "body": true, "collider": {})") + "]}",
                       box("Zone", "zone", 0, kTriggerBox)}));
    EXPECT_EQ(step(), kEnter);
    EXPECT_EQ(step(), (Log{"P:stay zone", "Zone:stay passenger"}));
    find("Cart").translate({5, 0, 0});
    EXPECT_EQ(step(), (Log{"P:leave zone", "Zone:leave passenger"}));
}

// The passenger controller: idle, walk and run with their speeds, moved between by flags.
const std::string kWalkers = R"({
  "animators": {"passenger": {
     "states": {"idle": 0, "walk": 1.5, "run": 4},
     "flags": ["isrun", "iswalk", "walktorun", "runtowalk"],
     "initial": "idle",
     "transitions": [
       {"from": "idle", "to": "walk", "when": {"iswalk": true}},
       {"from": "idle", "to": "run", "when": {"isrun": true}},
       {"from": "walk", "to": "run", "when": {"walktorun": true}},
       {"from": "run", "to": "walk", "when": {"runtowalk": true}},
       {"from": "walk", "to": "idle", "when": {"iswalk": false}}
     ]}},
  "objects": [
    {"name": "Walker", "animator": {"controller": "passenger"},
     "behaviours": [{"class": "SupportRecorder"}]},
    {"name": "Turned", "rotation": [0, 90, 0], "animator": {"controller": "passenger", "speeds": {"walk": 2}}}
  ]})";

constexpr float kEighth = 0.125f;  // keeps the distances exact

class Animation : public EngineTest {};

TEST_F(Animation, AnimatedBodyTakesItsTransitionsAndMovesBySpeedTimesFrameTime) {
    load("s", kWalkers);
    ObjectRef walker = find("Walker");
    platform::Animator* a = walker.animator();
    ASSERT_NE(a, nullptr);
    struct Step {
        std::vector<std::pair<const char*, bool>> flags;
        const char* state;
        float moved;
    };
    const Step steps[] = {
        {{}, "idle", 0},
        {{{"iswalk", true}}, "walk", 1.5f * kEighth},
        {{{"walktorun", true}}, "run", 4 * kEighth},
        {{}, "run", 4 * kEighth},
        {{{"walktorun", false}, {"runtowalk", true}}, "walk", 1.5f * kEighth},
        {{{"runtowalk", false}, {"iswalk", false}}, "idle", 0},
        {{{"isrun", true}}, "run", 4 * kEighth},
    };
    int n = 0;
    for (const Step& s : steps) {
        for (auto [flag, on] : s.flags) a->setBool(flag, on);
        float before = walker.position().z;
        frame(kEighth);
        EXPECT_EQ(a->stateName(), s.state) << "step " << n;
        EXPECT_FLOAT_EQ(walker.position().z - before, s.moved) << "step " << n;
        EXPECT_EQ(walker.position().x, 0.0f);
        ++n;
    }
}

TEST_F(Animation, AnimationMovesAlongTheBodysOwnForwardAfterTheFrameSteps) {
    load("s", kWalkers);
    ObjectRef turned = find("Turned");
    std::vector<float> seenInFrame;
    // A flag set in a frame step moves the body in that same frame, after every frame step.
    Recorder::on("Walker:frame", [&seenInFrame, turned](Recorder&) {
        seenInFrame.push_back(turned.position().x);
        turned.animator()->setBool("iswalk", true);
    });
    frame(kEighth);
    frame(kEighth);
    ASSERT_EQ(seenInFrame.size(), 2u);
    EXPECT_EQ(seenInFrame[0], 0.0f);
    EXPECT_NEAR(seenInFrame[1], 0.25f, 1e-6);  // the overridden walk speed, 2, for 1/8 s
    EXPECT_EQ(turned.position(), Vec3(0.5f, 0, 0));
    EXPECT_EQ(find("Walker").position(), Vec3());  // its own flags were never set
}

}  // namespace
