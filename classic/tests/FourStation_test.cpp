// The three four-station classic controllers: scenery numbers, station cycle, passengers
// shown per advance, the copied next-station display, the simple buzzer; Main00's hints.
#include <string>
#include <vector>

#include "classic/Main00.h"
#include "classic/Main1.h"
#include "classic/Main3.h"
#include "classic/tests/classic_scene.h"
#include "doors/RightController.h"
#include "scoring/PointController.h"

namespace game {
namespace {

using testing::ClassicScene;
using testing::scoreOps;
// Runs one set of tests against three controller classes, reaching each through pointers to its
// static speed and station flags and through handlers and fields looked up by name. The fixture
// loads the scene for the class under test and runs one frame; a test then writes the door state
// straight into RightController, presses by handler name and steps frames until a condition holds.
// Speed, station and door flags are static, so tests write them after that first frame. A second
// fixture loads Main00 alone and follows its four hints, once with a door switch in the scene and
// once with the door flag set by hand.
constexpr float kDt = 1.0f / 60.0f;

/// One controller's class-level fields and handlers, whichever class it is.
struct Controller {
    const char* cls;
    // Speed and flags point at static members, so they stay valid across scene loads and need no
    // instance.
    float* speed;
    bool* flags[4];
    // Resting x of Back2 after the start. It differs between the classes, while the x at the jump
    // is -65 for all three.
    float back2X;
};

const Controller kControllers[] = {
    {"Main00", &Main00::BackSpeed, {&Main00::Station1, &Main00::Station2, &Main00::Station3, &Main00::Station4}, -8.9f},
    {"Main1", &Main1::BackSpeed, {&Main1::Station1, &Main1::Station2, &Main1::Station3, &Main1::Station4}, -30},
    {"Main3", &Main3::BackSpeed, {&Main3::Station1, &Main3::Station2, &Main3::Station3, &Main3::Station4}, -30},
};

class FourStation : public testing::GameTest, public ::testing::WithParamInterface<Controller> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        load(ClassicScene(GetParam().cls).json(), "Stage01");
        frames(1);
    }
    // Goes through the class info because the three controllers are used here without a common
    // type. The name must be one of the class's handlers, since its index is used directly as a
    // subscript.
    void call(const char* handler) {
        platform::Behaviour* b = object("Main").behaviourNamed(GetParam().cls);
        b->classInfo().handlers[b->classInfo().handlerIndex(handler)].call(*b);
    }
    bool startGame() {
        platform::Behaviour* b = object("Main").behaviourNamed(GetParam().cls);
        // StartGame is read from the instance by name, and std::get throws if the field does not
        // hold a bool.
        return std::get<bool>(b->classInfo().field("StartGame")->read(b));
    }
    // Gives 0 when no flag is set and 1 to 4 for a single one. With flags 1 and 3 set, n becomes 1
    // and then -1, so a flag left standing by an advance can't pass for a valid station.
    int station() {
        int n = 0;
        for (int i = 0; i < 4; ++i)
            if (*GetParam().flags[i]) n = n ? -1 : i + 1;
        return n;  // -1 when more than one is set
    }
    // Keeps the order of passengerFields, which lets a test compare the result with a prefix of
    // the full list.
    std::vector<std::string> shownPassengers() {
        std::vector<std::string> out;
        for (const auto& p : ClassicScene::passengerFields(GetParam().cls))
            if (object(p).shown()) out.push_back(p);
        return out;
    }
    template <class Done>
    int until(Done done, int limit = 4000) {
        // Counts the frames run, so n * kDt is the simulated time. The default limit of 4000
        // frames is about 66.7 s; reaching it records a failure but still returns, and the test
        // goes on.
        int n = 0;
        while (!done() && n < limit) {
            engine_->runFrame(kDt);
            ++n;
        }
        EXPECT_LT(n, limit) << "never happened";
        return n;
    }
    int nextDisplays() {
        // The lookup gives null when no object bears the name, which counts as zero displays.
        const auto* list = engine_->world().named("Nextstation");
        return list ? static_cast<int>(list->size()) : 0;
    }
};

TEST_P(FourStation, StationCycleWithTheirSceneryNumbers) {
    const Controller& c = GetParam();
    EXPECT_EQ(station(), 1);
    EXPECT_EQ(object("Back12").position(), (platform::Vec3{-48, 14, 5}));
    EXPECT_EQ(object("Back2").position(), (platform::Vec3{c.back2X, -2.4f, -3}));
    // The scene is built without doorSwitch(), so the test sets the door state the buzzer needs.
    RightController::isClosed = true;
    for (int st = 1; st <= 3; ++st) {
        SCOPED_TRACE("from station " + std::to_string(st));
        events.clear();
        call("TappedButtun");
        EXPECT_EQ(scoreOps(events), (std::vector<std::string>{"AddScore"}));
        EXPECT_EQ(events.played(), (std::vector<std::string>{"buzz"}));
        // StartGame turning true marks the jump: the departure is over and the arrival begins.
        const int departing = until([&] { return startGame(); });
        // 7.5 s is 450 frames at 1/60 s, and the tolerance of 0.1 s allows about 6 frames either
        // way.
        EXPECT_NEAR(departing * kDt, 7.5, 0.1) << "28 units to the jump";
        // The arrival covers 56 units, from -104 to -48. Braking evenly from 15 to 0 in 7.5 s
        // gives 15 * 7.5 / 2 = 56.25, which agrees with the time checked below.
        EXPECT_EQ(*c.speed, 15);
        EXPECT_EQ(object("Back11").position(), (platform::Vec3{-104, 14, 5}));
        EXPECT_EQ(object("Back2").position(), (platform::Vec3{-65, -2.4f, -3}));
        EXPECT_EQ(station(), st + 1);
        // The events were cleared before the press, so this list holds the whole departure: the
        // buzzer first, then the chime of the advance.
        EXPECT_EQ(events.played(), (std::vector<std::string>{"buzz", "chime"}));
        EXPECT_EQ(nextDisplays(), st) << "a fresh copy of the display at each advance";
        EXPECT_TRUE(events.lines().empty()) << "only the five-station controller logs its advance";
        const int arriving = until([&] { return !startGame(); });
        EXPECT_NEAR(arriving * kDt, 7.5, 0.1);
        EXPECT_EQ(*c.speed, 0);
        EXPECT_EQ(object("Back14").position(), (platform::Vec3{-48, 14, 5}));
        // Position and speed are already right in the frame that clears StartGame; what is shown
        // is read one frame later.
        frames(1);
        // Exactly one backdrop and one train may be shown. After the first round (st = 1) these
        // are Back12 and train2.
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(object("Back1" + std::to_string(i)).shown(), i == st + 1);
            EXPECT_EQ(object("train" + std::to_string(i)).shown(), i == st + 1);
        }
    }
    EXPECT_TRUE(object("dummyBuzz").shown());
    // Reaching the fourth station is not enough for the clear display; it also waits for the doors
    // to stand open.
    EXPECT_FALSE(object("ClearObj").shown());
    RightController::isOpend = true;
    frames(1);
    EXPECT_TRUE(object("ClearObj").shown()) << "doors open at the last station";
    // A further departure still runs, and changes no station.
    call("TappedButtun");
    until([&] { return startGame(); });
    EXPECT_EQ(station(), 4);
    // Three advances made three copies, and the extra departure adds none.
    EXPECT_EQ(nextDisplays(), 3);
}

TEST_P(FourStation, EachAdvanceShowsItsPassengers) {
    const std::string cls = GetParam().cls;
    const auto all = ClassicScene::passengerFields(cls);
    // The totals build up, because passengers of earlier advances stay shown: 19, 38 and 42 for
    // Main3, and 4, 8 and 10 for the other two.
    const std::size_t perStation = cls == "Main3" ? 19 : 4;
    const std::size_t last = cls == "Main3" ? 4 : 2;
    const std::size_t expected[3] = {perStation, 2 * perStation, 2 * perStation + last};
    for (int advance = 0; advance < 3; ++advance) {
        // Calls the advance directly, without a departure, so no frames of travel are needed.
        call("Newstation");
        const auto shown = shownPassengers();
        EXPECT_EQ(shown.size(), expected[advance]) << "advance " << advance + 1;
        // The shown names are filtered from the same list, so they can't outnumber it and the
        // prefix always exists.
        EXPECT_EQ(shown, std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(shown.size())));
    }
    EXPECT_TRUE(object("dummyBuzz").shown());
}

struct SimpleBuzz {
    const char* name;
    bool closed;
    float speed;
    const char* op;
    // Whether the speed rises above its starting value in the frame after the press.
    bool departs;
};

TEST_P(FourStation, SimpleBuzzerChecksOnlyTheDoorsAndTheStop) {
    const SimpleBuzz cases[] = {{"AllClear", true, 0, "AddScore", true},
                                {"DoorsOpen", false, 0, "ReduceScore", false},
                                {"Moving", true, 3, "ReduceScore", false},
                                {"MovingDoorsOpen", false, 3, "ReduceScore", false}};
    for (const SimpleBuzz& b : cases) {
        SCOPED_TRACE(b.name);
        // Each case gets a newly loaded scene, so the departure begun by AllClear does not run on
        // into DoorsOpen.
        load(ClassicScene(GetParam().cls).json(), "Stage01");
        frames(1);
        // Written after the first frame, so that the controller's start can't overwrite the inputs
        // of the case.
        RightController::isClosed = b.closed;
        *GetParam().speed = b.speed;
        events.clear();
        call("TappedButtun");
        EXPECT_EQ(scoreOps(events), (std::vector<std::string>{b.op}));
        frames(1);
        // Compared with the case's own speed, not with 0: in the Moving case 3 must not grow,
        // although the scenery is already under way.
        EXPECT_EQ(*GetParam().speed > b.speed, b.departs);
    }
}

TEST_P(FourStation, OpeningTheDoorsWhileMovingCosts) {
    call("TappedOpen");
    *GetParam().speed = 1;
    call("TappedOpen");
    // The events are not cleared between the two presses, so a single entry also proves that the
    // press at a standstill cost nothing.
    EXPECT_EQ(scoreOps(events), (std::vector<std::string>{"ReduceScore"}));
}

// The class name becomes the test name suffix, so a failure tells which controller it concerns.
INSTANTIATE_TEST_SUITE_P(, FourStation, ::testing::ValuesIn(kControllers),
                         [](const auto& i) { return std::string(i.param.cls); });

class Main00Hints : public testing::GameTest {
protected:
    // Lists the shown hints in the order H1 to H4, so one comparison also proves that the others
    // are hidden.
    std::vector<std::string> hints() {
        std::vector<std::string> out;
        for (const char* h : {"H1", "H2", "H3", "H4"})
            if (object(h).shown()) out.push_back(h);
        return out;
    }
};

TEST_F(Main00Hints, OpenThenCloseThenBuzzerThenTheLastStation) {
    load(ClassicScene("Main00").doorSwitch().json(), "Stage01");
    frames(1);
    auto* main = on<Main00>("Main");
    auto* doors = on<RightController>("Door");
    EXPECT_EQ(hints(), (std::vector<std::string>{"H1"}));
    doors->TappedOpen();
    while (!RightController::isOpend) frames(1);
    EXPECT_EQ(hints(), (std::vector<std::string>{"H1"})) << "hidden in the frame after the doors stand open";
    // Drops what the opening logged, leaving only the line that comes with the change from H1 to
    // H2.
    events.clear();
    frames(1);
    EXPECT_EQ(hints(), (std::vector<std::string>{"H2"}));
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"True"}));
    frames(5);
    EXPECT_EQ(events.lines().size(), 1u) << "once";
    doors->TappedClose();
    // Bounds the wait to about 600 frames. If the doors never close, the check for H3 below fails
    // instead of the loop running on.
    int n = 0;
    while (!RightController::isClosed && n++ < 600) frames(1);
    // As with the opening, the hint changes in the frame after the door flag.
    frames(1);
    EXPECT_EQ(hints(), (std::vector<std::string>{"H3"}));
    main->TappedButtun();
    // No frame runs between the press and this check: the handler itself hides H3.
    EXPECT_EQ(hints(), std::vector<std::string>{}) << "a good buzzer press hides it";
    // Three advances lead from station 1 to station 4, where H4 appears with the next frame.
    for (int i = 0; i < 3; ++i) main->Newstation();
    frames(1);
    EXPECT_EQ(hints(), (std::vector<std::string>{"H4"}));
}

TEST_F(Main00Hints, ABadBuzzerPressKeepsTheBuzzerHint) {
    load(ClassicScene("Main00").json(), "Stage01");
    frames(1);
    // Skips the opening step: with H1 hidden by hand and the doors marked closed, the controller
    // goes on to H3.
    object("H1").hide();
    RightController::isClosed = true;
    frames(2);
    EXPECT_EQ(hints(), (std::vector<std::string>{"H3"}));
    // A speed above 0 is what makes this press a bad one, since the doors count as closed.
    Main00::BackSpeed = 2;
    on<Main00>("Main")->TappedButtun();
    EXPECT_EQ(hints(), (std::vector<std::string>{"H3"}));
    EXPECT_EQ(scoreOps(events), (std::vector<std::string>{"ReduceScore"}));
}

}  // namespace
}  // namespace game
