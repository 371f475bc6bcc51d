// Shown bindings ("shownWhen"): what a condition says, and where in the frame the engine applies it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tests/test_support.h"

namespace {

using platform::ObjectRef;
using sctest::EngineTest;
using sctest::recorded;
using sctest::Recorder;
using sctest::sceneOf;
using Log = std::vector<std::string>;

class ShownBinding : public EngineTest {
protected:
    /// The object's own shown flag; hidden objects cannot be found by name.
    bool shown(std::string_view name) {
        const auto* list = engine().world().named(name);
        return list && !list->empty() && list->front()->shownSelf();
    }
    ObjectRef named(std::string_view name) { return ObjectRef(engine().world().named(name)->front()); }
};

// ---------------------------------------------------------------- what a condition says

struct ConditionCase {
    const char* name;
    const char* condition;  ///< the "shownWhen" of the lamp
    bool flag;              ///< SupportRecorder.sharedFlag
    int count;              ///< SupportRecorder.shared
    bool doorShown;         ///< the object "Door"
    bool lampShown;         ///< what the lamp shows after the frame
};

const ConditionCase kConditions[] = {
    {"FlagIsTrue", R"({"field": "SupportRecorder.sharedFlag", "is": true})", true, 0, false, true},
    {"FlagIsTrueButFalse", R"({"field": "SupportRecorder.sharedFlag", "is": true})", false, 0, false, false},
    {"FlagIsFalse", R"({"field": "SupportRecorder.sharedFlag", "is": false})", false, 0, false, true},
    {"CountIs", R"({"field": "SupportRecorder.shared", "is": -3})", false, -3, false, true},
    {"CountIsOther", R"({"field": "SupportRecorder.shared", "is": -3})", false, 3, false, false},
    {"Shown", R"({"shown": "Door"})", false, 0, true, true},
    {"ShownButHidden", R"({"shown": "Door"})", false, 0, false, false},
    {"ShownIsFalse", R"({"shown": "Door", "is": false})", false, 0, false, true},
    {"AnyByTheField", R"({"any": [{"field": "SupportRecorder.sharedFlag", "is": true}, {"shown": "Door"}]})", true, 0,
     false, true},
    {"AnyByTheObject", R"({"any": [{"field": "SupportRecorder.sharedFlag", "is": true}, {"shown": "Door"}]})", false,
     0, true, true},
    {"AnyByNeither", R"({"any": [{"field": "SupportRecorder.sharedFlag", "is": true}, {"shown": "Door"}]})", false, 0,
     false, false},
    {"AllOfBoth", R"({"all": [{"field": "SupportRecorder.sharedFlag", "is": true}, {"shown": "Door"}]})", true, 0,
     true, true},
    {"AllButOne", R"({"all": [{"field": "SupportRecorder.sharedFlag", "is": true}, {"shown": "Door"}]})", true, 0,
     false, false},
    {"EmptyAllHolds", R"({"all": []})", false, 0, false, true},
    {"EmptyAnyDoesNot", R"({"any": []})", true, 0, true, false},
    // A group after a failing member of an outer all is never reached; one after a holding
    // member of an outer any neither: the walk must still step over whole subtrees.
    {"NestedGroupsSkipWhole",
     R"({"any": [{"all": [{"shown": "Door"}, {"any": [{"field": "SupportRecorder.shared", "is": 1}]}]},
                 {"field": "SupportRecorder.shared", "is": 2}]})",
     false, 2, false, true},
    {"NestedGroupsAllTheWay",
     R"({"any": [{"all": [{"shown": "Door"}, {"any": [{"field": "SupportRecorder.shared", "is": 1}]}]},
                 {"field": "SupportRecorder.shared", "is": 2}]})",
     false, 1, true, true},
    {"NestedGroupsNone",
     R"({"any": [{"all": [{"shown": "Door"}, {"any": [{"field": "SupportRecorder.shared", "is": 1}]}]},
                 {"field": "SupportRecorder.shared", "is": 2}]})",
     false, 1, false, false},
};

void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class Condition : public ShownBinding, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(Condition, DecidesTheLampsShownFlag) {
    const ConditionCase& c = GetParam();
    // The lamp is authored the other way round, so that the frame must change it.
    load("s", sceneOf({R"({"name": "Door", "shown": )" + std::string(c.doorShown ? "true" : "false") + "}",
                       R"({"name": "Lamp", "shown": )" + std::string(c.lampShown ? "false" : "true") +
                           R"(, "shownWhen": )" + c.condition + "}"}));
    Recorder::sharedFlag = c.flag;
    Recorder::shared = c.count;
    EXPECT_EQ(shown("Lamp"), !c.lampShown);  // the file's flag until the first frame ends
    frame();
    EXPECT_EQ(shown("Lamp"), c.lampShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, Condition, ::testing::ValuesIn(kConditions),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- where in the frame

TEST_F(ShownBinding, AppliesAfterFrameStepsAndDelayedCallsAndAFrameStepSeesItNextFrame) {
    // Writer changes the flag in its frame step or a delayed call; Copier reads the lamp in
    // its frame step, as the cab panel copies side lamps into repeaters.
    load("s", sceneOf({recorded("Writer"),
                       recorded("Lamp", R"("shownWhen": {"field": "SupportRecorder.sharedFlag", "is": true})"),
                       recorded("Copier")}));
    std::vector<bool> copied;
    Recorder::on("Copier:frame", [this, &copied](Recorder&) { copied.push_back(named("Lamp").shown()); });
    Recorder::on("Writer:ping", [](Recorder&) { Recorder::sharedFlag = false; });
    takeLog();

    frame();
    EXPECT_EQ(takeLog(), (Log{"Writer:start", "Lamp:start", "Copier:start", "Writer:frame", "Lamp:frame",
                              "Copier:frame", "Lamp:hide"}));

    Recorder::on("Writer:frame", [](Recorder&) { Recorder::sharedFlag = true; });
    frame();
    // Shown at the end of the frame that set the flag, after every frame step.
    EXPECT_EQ(takeLog(), (Log{"Writer:frame", "Copier:frame", "Lamp:show"}));
    frame();
    EXPECT_EQ(takeLog(), (Log{"Writer:frame", "Lamp:frame", "Copier:frame"}));
    EXPECT_EQ(copied, (std::vector<bool>{true, false, true}));  // the copy is one frame late

    // A delayed call that clears the flag is seen in the same frame.
    Recorder::actions().erase("Writer:frame");
    recorder(find("Writer"))->callLater("ping", 0);
    frame();
    EXPECT_EQ(takeLog(), (Log{"Writer:frame", "Lamp:frame", "Copier:frame", "Writer:ping", "Lamp:hide"}));
}

TEST_F(ShownBinding, AShownForSecondsHoldsOnceTheFlagHasBeenSoThatLongAndStartsAgainWhenItChanges) {
    // A result panel that comes a moment after the run's clear display; the second lamp's
    // timed member sits behind one that already settles its group.
    load("s", sceneOf({R"({"name": "Clear", "shown": false})",
                       R"({"name": "Panel", "shown": false, "shownWhen": {"shown": "Clear", "for": 0.5}})",
                       R"({"name": "Either", "shown": false, "shownWhen": {"any": [
                             {"field": "SupportRecorder.sharedFlag", "is": true}, {"shown": "Clear", "for": 0.5}]}})"}));
    Recorder::sharedFlag = true;
    frame();
    named("Clear").show();
    int framesUntilShown = 0;
    while (!shown("Panel") && framesUntilShown < 100) {
        frame();
        ++framesUntilShown;
        if (framesUntilShown == 10) Recorder::sharedFlag = false;
    }
    // First seen shown at the end of the first frame; 30 frames of 1/60 s later it holds.
    EXPECT_EQ(framesUntilShown, 31);
    EXPECT_TRUE(shown("Either"));

    named("Clear").hide();
    frame();
    EXPECT_FALSE(shown("Panel"));
    named("Clear").show();
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FALSE(shown("Panel"));  // counted again from the new showing
    frame();
    EXPECT_TRUE(shown("Panel"));
}

TEST_F(ShownBinding, AnObjectDestroyedDuringTheFrameCountsAsHidden) {
    load("s", sceneOf({recorded("Door"), R"({"name": "Lamp", "shownWhen": {"shown": "Door"}})",
                       R"({"name": "Dark", "shownWhen": {"shown": "Door", "is": false}})"}));
    frame();
    EXPECT_TRUE(shown("Lamp"));
    EXPECT_FALSE(shown("Dark"));
    Recorder::on("Door:frame", [](Recorder& door) { platform::destroy(door.gameObject()); });
    frame();
    EXPECT_FALSE(find("Door"));
    EXPECT_FALSE(shown("Lamp"));
    EXPECT_TRUE(shown("Dark"));
}

TEST_F(ShownBinding, ABindingReadingAnotherSeesItsNewFlagWhenThatOneComesEarlier) {
    // Early reads Middle, which comes after it; Late reads Middle, which comes before it.
    load("s", sceneOf({R"({"name": "Early", "shownWhen": {"shown": "Middle"}})",
                       R"({"name": "Middle", "shownWhen": {"field": "SupportRecorder.sharedFlag", "is": true}})",
                       R"({"name": "Late", "shownWhen": {"shown": "Middle"}})"}));
    frame();
    EXPECT_EQ((std::vector<bool>{shown("Early"), shown("Middle"), shown("Late")}),
              (std::vector<bool>{true, false, false}));
    frame();
    EXPECT_EQ((std::vector<bool>{shown("Early"), shown("Middle"), shown("Late")}),
              (std::vector<bool>{false, false, false}));
}

TEST_F(ShownBinding, ASpawnedCopyReadsItsOwnParts) {
    load("s", sceneOf({recorded("Spawner", "", R"({"link": "Car"})")},
                      R"("templates": [{"name": "Car", "children": [
                           {"name": "Door"}, {"name": "Lamp", "shownWhen": {"shown": "Door"}}]}])"));
    frame();
    Recorder* spawner = recorder(find("Spawner"));
    ObjectRef first = platform::spawn(spawner->link, {0, 0, 0});
    ObjectRef second = platform::spawn(spawner->link, {5, 0, 0});
    auto part = [](ObjectRef car, std::string_view name) {
        for (const auto* child : car.get()->children())
            if (child->name == name) return ObjectRef(child);
        return ObjectRef();
    };
    part(first, "Door").hide();
    frame();
    EXPECT_FALSE(part(first, "Lamp").shown());
    EXPECT_TRUE(part(second, "Lamp").shown());
}

}  // namespace
