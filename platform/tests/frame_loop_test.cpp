// The order of one frame: starts, fixed steps, input, frame steps, delayed calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tests/test_support.h"
#include "tests/case_name.h"

namespace {

using platform::Engine;
using platform::InputKind;
using sctest::EngineTest;
using sctest::recorded;
using sctest::Recorder;
using sctest::sceneOf;
using Log = std::vector<std::string>;

class FrameLoop : public EngineTest {};

TEST_F(FrameLoop, LoadRunsEveryCreateAndShowBeforeAnyStartAndEveryStartBeforeAnyFrameStep) {
    // Create/show of a later object must not wait for an earlier one's start, and a hidden
    // object (B) or a child of a hidden parent (Kid) gets nothing at all.
    load("s", sceneOf({recorded("A"), recorded("B", R"("shown": false)"),
                       recorded("C", R"("children": [)" + recorded("D") + "]"),
                       recorded("Hider", R"("shown": false, "children": [)" + recorded("Kid") + "]"),
                       recorded("E")}));
    // takeLog hands over the callbacks logged since the last take. Without an argument it leaves
    // out the fixed steps; a list names the callbacks to leave out instead, so takeLog({}) shows
    // the fixed steps too.
    EXPECT_EQ(takeLog(), (Log{"A:create", "A:show", "C:create", "C:show", "D:create", "D:show", "E:create",
                              "E:show"}));

    frame();
    EXPECT_EQ(takeLog(), (Log{"A:start", "C:start", "D:start", "E:start", "A:frame", "C:frame", "D:frame",
                              "E:frame"}));
    frame();
    EXPECT_EQ(takeLog(), (Log{"A:frame", "C:frame", "D:frame", "E:frame"}));
}

struct ShowCase {
    const char* trigger;  ///< the callback of A that shows B
    Log showingFrame;     ///< log of the frame in which B is shown
};

class FirstShown : public FrameLoop, public ::testing::WithParamInterface<ShowCase> {};

// The action runs inside A's callback, so B's create and show land in the middle of that pass
// while its start waits for the next frame. Actions stay registered: in the A:fixed and A:frame
// cases B is shown again in the second frame, and showing what is already shown must log nothing.
TEST_P(FirstShown, CreatesAndShowsAtOnceAndStartsNextFrameBeforeItsFirstFrameStep) {
    load("s", sceneOf({recorded("A"), recorded("B", R"("shown": false)"), recorded("C")}));
    takeLog();
    // B cannot be found while hidden; reach it through the world's name list.
    Recorder::on(GetParam().trigger,
                 [](Recorder&) { platform::ObjectRef(Engine::current()->world().named("B")->front()).show(); });

    // One whole fixed step, so that the A:fixed case gets its callback in this very frame.
    frame(Engine::kFixedStep);
    EXPECT_EQ(takeLog(), GetParam().showingFrame);
    frame(Engine::kFixedStep);
    EXPECT_EQ(takeLog(), (Log{"B:start", "A:frame", "B:frame", "C:frame"}));
}

// B stands between A and C in the scene. Shown in A:start, it still gets no start before C's;
// shown in A:frame, it gets no frame step in that pass, although its turn would come right after
// A.
INSTANTIATE_TEST_SUITE_P(
    ByTheCallbackThatShows, FirstShown,
    ::testing::Values(ShowCase{"A:start", {"A:start", "B:create", "B:show", "C:start", "A:frame", "C:frame"}},
                      ShowCase{"A:fixed", {"A:start", "C:start", "B:create", "B:show", "A:frame", "C:frame"}},
                      ShowCase{"A:frame", {"A:start", "C:start", "A:frame", "B:create", "B:show", "C:frame"}}),
    [](const auto& i) { return testnames::caseName("ShownIn", i.param.trigger); });

TEST_F(FrameLoop, HiddenObjectsGetNoFrameStepAndShowingAgainIsNotAStart) {
    load("s", sceneOf({recorded("A"), recorded("P", R"("children": [)" + recorded("Q") + "]")}));
    frame();
    takeLog();

    platform::ObjectRef p = find("P");
    p.hide();
    EXPECT_EQ(takeLog(), (Log{"P:hide", "Q:hide"}));
    frame();
    frame();
    EXPECT_EQ(takeLog(), (Log{"A:frame", "A:frame"}));

    p.show();
    EXPECT_EQ(takeLog(), (Log{"P:show", "Q:show"}));
    frame();
    EXPECT_EQ(takeLog(), (Log{"A:frame", "P:frame", "Q:frame"}));
}

TEST_F(FrameLoop, HiddenBeforeItsStartStartsWhenShownAgain) {
    load("s", sceneOf({recorded("A")}));
    platform::ObjectRef a = find("A");
    // Hidden before any frame has run, so A's start is still owed. The two frames must neither run
    // it nor lose it, and the later show logs no second create.
    a.hide();
    frame();
    frame();
    EXPECT_EQ(takeLog(), (Log{"A:create", "A:show", "A:hide"}));
    a.show();
    EXPECT_EQ(takeLog(), (Log{"A:show"}));
    frame();
    EXPECT_EQ(takeLog(), (Log{"A:start", "A:frame"}));
}

struct FixedCase {
    const char* name;
    std::vector<float> frames;   ///< dt of each frame
    std::vector<int> steps;      ///< fixed steps expected in each
};

class FixedSteps : public FrameLoop, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedSteps, RunFromAnAccumulatorOfTwentyMilliseconds) {
    load("s", sceneOf({recorded("A")}));
    float dt = 0;
    Recorder::on("A:fixed", [](Recorder&) { EXPECT_EQ(platform::frameTime(), Engine::kFixedStep); });
    // Reads dt through the reference when the callback runs, so the loop must set it before
    // calling frame(). In the one-second stall the frame step still sees the full 1.0; only the
    // fixed steps are capped.
    Recorder::on("A:frame", [&dt](Recorder&) { EXPECT_EQ(platform::frameTime(), dt); });
    std::vector<int> seen;
    for (float f : GetParam().frames) {
        dt = f;
        frame(f);
        seen.push_back(takeCount("A:fixed"));
    }
    EXPECT_EQ(seen, GetParam().steps);
}

// Each frame adds its dt to the accumulator and each step takes 20 ms out. At 1/60 s, 16.7 gives
// no step, 33.3 gives one and leaves 13.3, and the next frames leave 10, 6.7, 3.3 and 0, after
// which the pattern repeats. At 50 ms, two steps leave 10, then 60 gives three. The last frame of
// the stall case gives no step, which shows that the lost time was not carried over.
INSTANTIATE_TEST_SUITE_P(
    Frames, FixedSteps,
    ::testing::Values(
        FixedCase{"SixtyPerSecondGivesFiveInSix", std::vector<float>(12, 1.0f / 60.0f), {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
        FixedCase{"FiftyMillisecondsGivesTwoOrThree", std::vector<float>(6, 0.05f), {2, 3, 2, 3, 2, 3}},
        // A one-second stall runs 0.1 s of steps and drops the rest instead of catching up.
        FixedCase{"StallIsCappedAndNotCaughtUp", {1.0f, 0.02f, 0.02f, 1.0f / 60.0f}, {5, 1, 1, 0}},
        FixedCase{"ExactStepEachFrame", std::vector<float>(4, Engine::kFixedStep), {1, 1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Scene for input: two buttons calling recorders, one hidden button.
const std::string kButtons = sceneOf({
    recorded("A"),
    recorded("B"),
    R"({"name": "Go", "button": {"onClick": [{"target": "A", "call": "SupportRecorder.ping"},
                                             {"target": "B", "call": "SupportRecorder.pong"}]}})",
    R"({"name": "Stop", "button": {"onClick": [{"target": "B", "call": "SupportRecorder.ping"}]}})",
    R"({"name": "Off", "shown": false, "button": {"onClick": [{"target": "A", "call": "SupportRecorder.pong"}]}})",
});

TEST_F(FrameLoop, OneFrameRunsStartsFixedStepsInputFrameStepsThenDueDelayedCalls) {
    load("s", kButtons);
    takeLog();
    // A delay of 0 does not run at once: the call waits until the frame steps of this frame are
    // over, B's included.
    Recorder::on("A:frame", [](Recorder& a) { a.callLater("ping", 0); });
    engine().queueInput(find("Go"), InputKind::Click);

    frame(Engine::kFixedStep);
    // The two A:ping entries have different sources: the first is the click on Go, the last is the
    // delayed call.
    EXPECT_EQ(takeLog({}), (Log{"A:start", "B:start", "A:fixed", "B:fixed", "A:ping", "B:pong", "A:frame",
                                "B:frame", "A:ping"}));
}

TEST_F(FrameLoop, InputRunsInArrivalOrderAndListenersInTheOrderAdded) {
    load("s", kButtons);
    // Go already has two listeners from the scene, so this one must come third. It writes to the
    // shared call log itself, since no recorder is involved.
    find("Go").button()->addClickListener([] { sctest::callLog().push_back("code:click"); });
    frame();
    takeLog();

    engine().queueInput(find("Go"), InputKind::Click);
    engine().queueInput(find("Stop"), InputKind::Click);
    engine().queueInput(find("Go"), InputKind::Click);
    frame();
    // Each click runs its whole listener list before the next click is taken, and the second click
    // on Go is not merged with the first.
    EXPECT_EQ(takeLog({"frame", "fixed"}), (Log{"A:ping", "B:pong", "code:click", "B:ping", "A:ping", "B:pong", "code:click"}));

    // Input arriving during a frame waits for the next one.
    Recorder::on("A:frame", [](Recorder&) { Engine::current()->queueInput(platform::findObject("Stop"), InputKind::Click); });
    frame();
    EXPECT_EQ(takeLog(), (Log{"A:frame", "B:frame"}));
    // Drops the action, so this frame queues no further click; the one already queued stays and
    // runs ahead of the frame steps.
    Recorder::actions().clear();
    frame();
    EXPECT_EQ(takeLog(), (Log{"B:ping", "A:frame", "B:frame"}));
}

TEST_F(FrameLoop, ClickOnAHiddenButtonIsDroppedAndReportedUndelivered) {
    load("s", kButtons);
    frame();
    takeLog();
    platform::ObjectRef off(engine().world().named("Off")->front());
    engine().queueInput(off, InputKind::Click);
    engine().queueInput(find("Stop"), InputKind::Click);
    frame();
    // An A:pong here would mean that the hidden button's listener ran. The dropped click does not
    // hold up the one on Stop behind it.
    EXPECT_EQ(takeLog({"frame", "fixed"}), (Log{"B:ping"}));

    auto clicks = events_.ofKind("click");
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].fields["object"], "Off");
    EXPECT_EQ(clicks[0].fields["delivered"], "false");
    EXPECT_EQ(clicks[1].fields["object"], "Stop");
    EXPECT_EQ(clicks[1].fields["delivered"], "true");
}

// ---------------------------------------------------------------- delayed calls

// Frames of 1/8 s keep game time exact.
constexpr float kEighth = 0.125f;

TEST_F(FrameLoop, DelayedCallsFireWhenDueInDueOrderAfterFrameSteps) {
    load("s", sceneOf({recorded("A"), recorded("B")}));
    double pingAt = -1;
    // Runs in the first frame, when game time already stands at 0.125, and delays count from
    // there. The ping is asked for first but due last, so due time decides; the two pongs due at
    // 0.375 go by the order of asking.
    Recorder::on("A:start", [](Recorder& a) {
        a.callLater("ping", 0.375f);  // due at 0.5
        platform::findObject("B").behaviour<Recorder>()->callLater("pong", 0.25f);  // due at 0.375
        a.callLater("pong", 0.25f);  // same time, asked later
    });
    Recorder::on("A:ping", [&pingAt](Recorder&) { pingAt = platform::gameTime(); });
    takeLog();

    frame(kEighth);  // t = 0.125
    frame(kEighth);  // t = 0.25
    EXPECT_EQ(takeLog({"start", "fixed"}), (Log{"A:frame", "B:frame", "A:frame", "B:frame"}));
    frame(kEighth);  // t = 0.375
    EXPECT_EQ(takeLog(), (Log{"A:frame", "B:frame", "B:pong", "A:pong"}));
    frame(kEighth);  // t = 0.5
    EXPECT_EQ(takeLog(), (Log{"A:frame", "B:frame", "A:ping"}));
    // Can be compared exactly, because these sums of eighths have no rounding error.
    EXPECT_EQ(pingAt, 0.5);
    frame(kEighth);
    EXPECT_EQ(takeLog(), (Log{"A:frame", "B:frame"}));
}

TEST_F(FrameLoop, HidingKeepsADelayedCallAndDestroyingCancelsIt) {
    load("s", sceneOf({recorded("Hidden"), recorded("Gone"), recorded("Last")}));
    frame(kEighth);
    takeLog();
    // Game time is 0.125 here, so what is asked for below with 0.25 is due at 0.375, in the second
    // of the three frames to come.
    recorder(find("Hidden"))->callLater("ping", 0.25f);
    recorder(find("Gone"))->callLater("ping", 0.25f);
    // Due in the same frame as its own destroy: the call comes first.
    platform::destroy(find("Last"), 0.25f);
    recorder(find("Last"))->callLater("ping", 0.25f);
    find("Hidden").hide();
    platform::destroy(find("Gone"));
    frame(kEighth);
    frame(kEighth);
    frame(kEighth);
    EXPECT_EQ(takeLog({"frame", "fixed"}), (Log{"Hidden:hide", "Hidden:ping", "Last:ping"}));
    EXPECT_FALSE(find("Last"));
}

TEST_F(FrameLoop, DelayedCallToAnUnknownHandlerIsALogLineAndNothingElse) {
    load("s", sceneOf({recorded("A")}));
    frame(kEighth);
    takeLog();
    recorder(find("A"))->callLater("nosuch", 0.125f);
    // Checked before another frame runs: the log line is written when the call is asked for, not
    // when it is due.
    EXPECT_TRUE(events_.logged({"nosuch", sctest::kRecorder})) << "no log line names the handler";
    frame(kEighth);
    frame(kEighth);
    EXPECT_EQ(takeLog(), (Log{"A:frame", "A:frame"}));
}

}  // namespace
