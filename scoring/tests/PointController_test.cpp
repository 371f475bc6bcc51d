// Score, safety flag, congestion count and their displays, driven through handlers and frames.
#include <string>
#include <vector>

#include "game/tests/game_fixture.h"
#include "scoring/PointController.h"

namespace game {
namespace {

using nlohmann::json;

/// Calls addhuman from its own frame step, as a boarding passenger does.
class PcTestBoarder : public platform::Behaviour {
public:
    // Boards once: after the call the object hides itself, and a hidden object gets no further
    // frame steps. The null check covers a scene without the score object.
    void onFrame() override {
        if (auto* p = platform::findObject("scoreLabel").behaviour<PointController>()) p->addhuman();
        gameObject().hide();
    }
    static void describe(platform::ClassBuilder<PcTestBoarder>&) {}
};

json plain(const std::string& name, bool shown = true) { return {{"name", name}, {"shown", shown}}; }

/// The score object with every display it drives; `extra` objects come after it.
std::string scoreScene(bool comfortable, bool segmentsShown = false, std::vector<json> extra = {}) {
    // The keys are the field names PointController::describe registers, the values are object
    // names in this scene. The two need not match, as "jyousyaritu" on "rates" and "AirconGoodUI"
    // on "good" show.
    json fields = {{"scoreLabel", "scoreLabel"}, {"jyousyaritu", "rates"}, {"Kiken", "Kiken"},
                   {"Genten", "Genten"},         {"Genten2", "Genten2"},   {"homedoorNO", "homedoorNO"},
                   {"AirconGoodUI", "good"}};
    json objects = json::array();
    // Must be the first object pushed, because the segment loop below reaches it as objects[0].
    // The text is one the controller never writes, so a label test cannot pass on the scene's own
    // text.
    objects.push_back({{"name", "scoreLabel"},
                       {"label", {{"text", "scene text"}}},
                       {"behaviours", {{{"class", "PointController"}, {"fields", fields}}}}});
    objects.push_back({{"name", "rates"}, {"label", {{"text", ""}}}});
    for (const char* n : {"Kiken", "Genten", "Genten2", "homedoorNO"}) objects.push_back(plain(n, false));
    objects.push_back(plain("good", comfortable));
    for (int i = 1; i <= 15; ++i) {
        const std::string seg = "seg" + std::to_string(i);
        objects.push_back(plain(seg, segmentsShown));
        // Adds to the copy of the fields already inside the score object; changing the local
        // fields variable at this point would no longer reach the scene.
        objects[0]["behaviours"][0]["fields"]["Konzatsu" + std::to_string(i)] = seg;
    }
    // Three separate bindings on one button: press and release drive the sokushin flag, a full
    // click costs ten points. Tests pick one through the input kind they send.
    objects.push_back({{"name", "hurry"},
                       {"button",
                        {{"onDown", {{{"target", "scoreLabel"}, {"call", "PointController.tappedSokushin"}}}},
                         {"onUp", {{{"target", "scoreLabel"}, {"call", "PointController.hanasuSokushin"}}}},
                         {"onClick", {{{"target", "scoreLabel"}, {"call", "PointController.ReduceScore"}}}}}}});
    for (auto& e : extra) objects.push_back(std::move(e));
    return json{{"objects", objects}}.dump();
}

class PointControllerTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The scene refers to the class by its name, so it has to be registered before a test
        // loads a scene that contains it.
        platform::Registry::global().add<PcTestBoarder>("PcTestBoarder");
    }
    // Loads the scene and runs the frame in which onStart resets the static run state. Values a
    // test wants to set by hand must therefore be set after this call, or the reset wipes them.
    void start(bool comfortable = false, bool segmentsShown = false, std::vector<json> extra = {}) {
        load(scoreScene(comfortable, segmentsShown, std::move(extra)));
        frames(1);  // the scene start
        // Looked up again after each load, since a test may call start several times and each
        // scene brings its own controller.
        pc = on<PointController>("scoreLabel");
        ASSERT_NE(pc, nullptr);
    }
    // Returns a copy, so a value a test keeps does not change with the label.
    std::string label() { return std::string(platform::LabelRef(object("scoreLabel")).text()); }
    std::string rates() { return std::string(platform::LabelRef(object("rates")).text()); }
    // Gives how many segments are lit but not which; litIsPrefix covers their position.
    int lit() {
        int n = 0;
        for (int i = 1; i <= 15; ++i) n += object("seg" + std::to_string(i)).shown() ? 1 : 0;
        return n;
    }
    /// The lit segments are always a prefix 1..n.
    bool litIsPrefix() {
        // With 4 lit, segments 1 to 4 must be shown and 5 to 15 hidden; a gap makes one of the
        // comparisons fail.
        const int n = lit();
        for (int i = 1; i <= 15; ++i)
            if (object("seg" + std::to_string(i)).shown() != (i <= n)) return false;
        return true;
    }
    /// Moves the count by boarding or alighting, as the passengers do.
    void congestionTo(int target) {
        while (PointController::konzatsu < target) pc->addhuman();
        while (PointController::konzatsu > target) pc->reducehuman();
    }
    // Until this is called the folder has no "GameOver" scene and a request to load it cannot
    // succeed, so a test decides when the run can end. The temporary stream closes with the
    // statement, so the file is complete before the next frame.
    void addGameOverScene() { std::ofstream(dir_ / "GameOver.json") << R"({"objects": []})"; }

    PointController* pc = nullptr;
};

// Every value is first set to something onStart must change, and the segments start lit. With
// default values the test would pass even if nothing were reset.
TEST_F(PointControllerTest, SceneStartResetsRunStateLabelAndBar) {
    PointController::score = 57;
    PointController::konzatsu = 80;
    PointController::anzen = false;
    PointController::sokushin = true;
    start(false, /*segmentsShown=*/true);
    EXPECT_EQ(PointController::score, 0);
    EXPECT_EQ(PointController::konzatsu, 0);
    EXPECT_TRUE(PointController::anzen);
    EXPECT_FALSE(PointController::sokushin);
    EXPECT_EQ(label(), "0 Point");
    EXPECT_EQ(lit(), 0);
    EXPECT_EQ(pc->getScore(), 0);
}

// Each row starts from score 0 and count 0, so the expected score is also the expected delta of
// the event.
struct OperationCase {
    const char* op;          ///< the handler, called by name as buttons and delayed calls do
    bool comfortable;        ///< AirconGoodUI shown
    int score;               ///< after the call from a fresh start
    int konzatsu;
    const char* label;
    const char* notice;      ///< the one notice shown, or nullptr
    bool anzen;
    bool endsRun;
};

// The comfortable addhuman row expects score 1 with the label still at "0 Point", because addhuman
// does not write the label. The reducehuman row shows that comfort gives nothing when a passenger
// leaves and that the count may fall below zero.
const OperationCase kOperations[] = {
    {"AddScore", false, 1, 0, "1 Point", nullptr, true, false},
    {"AddScore2", false, 5, 0, "5 Point", nullptr, true, false},
    {"ReduceScore", false, -10, 0, "-10Point", "Kiken", false, false},
    {"ReduceScore2", false, -10, 0, "-10Point", "Genten", false, false},
    {"ReduceScore3", false, -10, 0, "-10Point", "Genten2", false, false},
    {"ReduceScore4", false, 0, 0, "0 Point", nullptr, false, true},
    {"ReduceScore5", false, -10, 0, "-10Point", "homedoorNO", false, false},
    {"ReduceScore6", false, -10, 0, "-10Point", "Genten2", false, false},
    {"addhuman", false, 0, 1, "0 Point", nullptr, true, false},
    {"addhuman", true, 1, 1, "0 Point", nullptr, true, false},
    {"reducehuman", true, 0, -1, "0 Point", nullptr, true, false},
};

TEST_F(PointControllerTest, EachOperationChangesScoreLabelNoticeSafetyAndTellsWhy) {
    for (const OperationCase& c : kOperations) {
        SCOPED_TRACE(std::string(c.op) + (c.comfortable ? " comfortable" : ""));
        start();  // the same scene each time: scene files are read once per engine
        object("good").setShown(c.comfortable);  // the cab panel shows it while the car is comfortable
        // Written for every row, not just the one that ends the run: the other rows then prove
        // that no load was requested, rather than that the scene was not there.
        addGameOverScene();
        // Drops what the scene start may have logged, so exactly one "score" event can be expected
        // after the call.
        events.clear();
        // The index is checked before it is cast, because a negative result for an unknown name
        // would turn into a huge position.
        const int handler = pc->classInfo().handlerIndex(c.op);
        ASSERT_GE(handler, 0);
        pc->classInfo().handlers[static_cast<std::size_t>(handler)].call(*pc);

        EXPECT_EQ(PointController::score, c.score);
        EXPECT_EQ(pc->getScore(), c.score);
        EXPECT_EQ(PointController::konzatsu, c.konzatsu);
        EXPECT_EQ(label(), c.label);
        EXPECT_EQ(PointController::anzen, c.anzen);
        // Goes through all four notices, so a handler that showed a second one beside its own
        // would fail too.
        for (const char* n : {"Kiken", "Genten", "Genten2", "homedoorNO"})
            EXPECT_EQ(object(n).shown(), c.notice && std::string(c.notice) == n) << n;

        const auto told = events.of("score");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].fields["op"], c.op);
        EXPECT_EQ(told[0].fields["delta"], c.score);
        EXPECT_EQ(told[0].fields["score"], c.score);
        EXPECT_EQ(told[0].fields["konzatsu"], c.konzatsu);
        // The handler is called straight from the test, with no button or frame step behind it,
        // which is reported as "script".
        EXPECT_EQ(told[0].fields["cause"], "script");

        // Runs after the other checks, because for ReduceScore4 these frames replace the scene
        // whose objects were just examined.
        frames(2);
        EXPECT_EQ(engine_->activeScene(), c.endsRun ? "GameOver" : "ZarnoStage");
    }
}

TEST_F(PointControllerTest, ExtremeScoresAndCountsStopAtTheEndsOfTheRange) {
    // Found by fuzzing with `set`: each once overflowed.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // Covers both ends of the range. From the maximum minus 2, adding 5 stops at the maximum; from
    // the minimum plus 3, taking 10 stops at the minimum. A null label marks operations that leave
    // the label alone.
    const struct {
        const char* op;
        std::int32_t score, konzatsu;  ///< before
        std::int32_t wantScore, wantKonzatsu;
        const char* label;  ///< after, when the operation writes it
    } cases[] = {
        {"AddScore", kMax, 0, kMax, 0, "2147483647 Point"},
        {"AddScore2", kMax - 2, 0, kMax, 0, "2147483647 Point"},
        {"ReduceScore", kMin + 3, 0, kMin, 0, "-2147483648Point"},
        {"ReduceScore2", kMin, 0, kMin, 0, "-2147483648Point"},
        {"addhuman", kMax, kMax, kMax, kMax, nullptr},
        {"reducehuman", 0, kMin, 0, kMin, nullptr},
        // In normal ranges the same steps as ever.
        {"AddScore2", 7, 0, 12, 0, "12 Point"},
        {"ReduceScore5", 3, 0, -7, 0, "-7Point"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " from " + std::to_string(c.score) + ", " + std::to_string(c.konzatsu));
        // Comfort is on so that addhuman also tries to add a point to a score already at its
        // maximum.
        start(/*comfortable=*/true);
        // Set after the scene start, which zeroes them, and no frame follows before the checks. A
        // frame would cut the huge count to 200.
        PointController::score = c.score;
        PointController::konzatsu = c.konzatsu;
        const int handler = pc->classInfo().handlerIndex(c.op);
        ASSERT_GE(handler, 0);
        pc->classInfo().handlers[static_cast<std::size_t>(handler)].call(*pc);
        EXPECT_EQ(PointController::score, c.wantScore);
        EXPECT_EQ(PointController::konzatsu, c.wantKonzatsu);
        if (c.label) {
            EXPECT_EQ(label(), c.label);
        }
    }
}

TEST_F(PointControllerTest, SokushinFollowsTheHurryButtonAndTellsNothing) {
    start();
    events.clear();
    // Sends the press alone. The same button has ReduceScore on its click, so the empty event list
    // at the end also shows that neither press nor release counts as one.
    click("hurry", platform::InputKind::Down);
    frames(1);
    EXPECT_TRUE(PointController::sokushin);
    click("hurry", platform::InputKind::Up);
    frames(1);
    EXPECT_FALSE(PointController::sokushin);
    EXPECT_TRUE(events.of("score").empty());
}

TEST_F(PointControllerTest, CauseNamesTheHandlerOrThePassengerBehind) {
    start(true, false,
          {{{"name", "passenger7"}, {"shown", false}, {"behaviours", {{{"class", "PcTestBoarder"}}}}}});
    // Hidden until now, so the boarder did not act during start and its single call falls in the
    // frame examined below.
    object("passenger7").show();  // starts and takes its frame step in the next frame
    events.clear();
    click("hurry");  // bound to ReduceScore in the scene
    frames(1);       // the click, then the boarder's frame step
    const auto told = events.of("score");
    // The order matters as well: input is handled before frame steps, so the deduction comes
    // first.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].fields["op"], "ReduceScore");
    EXPECT_EQ(told[0].fields["cause"], "PointController.ReduceScore");
    EXPECT_EQ(told[1].fields["op"], "addhuman");
    EXPECT_EQ(told[1].fields["delta"], 1);
    // The click took the score to -10 and boarding a comfortable car gave one point back.
    EXPECT_EQ(told[1].fields["score"], -9);
    EXPECT_EQ(told[1].fields["konzatsu"], 1);
    // For a frame step the cause names the class and the object, so the passenger behind a change
    // can be found; for a button it names the bound handler, as above.
    EXPECT_EQ(told[1].fields["cause"], "PcTestBoarder on passenger7 (frame)");
}

TEST_F(PointControllerTest, SuffixFollowsTheLastLabelledOperation) {
    start(/*comfortable=*/true);
    // The score runs -10, -9, -8, -3, -13, -8. The label skips the -8 that addhuman makes and
    // catches up at -3, because AddScore2 adds 5 to the real score and not to the number
    // displayed.
    pc->ReduceScore();
    EXPECT_EQ(label(), "-10Point");
    EXPECT_TRUE(object("Kiken").shown());
    pc->AddScore();
    EXPECT_EQ(label(), "-9 Point");
    pc->addhuman();  // +1 while comfortable, label untouched
    EXPECT_EQ(PointController::score, -8);
    EXPECT_EQ(label(), "-9 Point");
    pc->AddScore2();
    EXPECT_EQ(label(), "-3 Point");
    pc->ReduceScore6();
    EXPECT_EQ(label(), "-13Point");
    EXPECT_FALSE(PointController::anzen);
    pc->AddScore2();
    EXPECT_FALSE(PointController::anzen) << "safety is never given back within a run";
}

TEST_F(PointControllerTest, BoardingRatesUseSinglePrecisionProducts) {
    struct Case {
        int konzatsu;
        const char* text;
    };
    // Both sides of the threshold of 12 are covered. For 12 the products are 12, 11.64, 12.24 and
    // 12.48, and each is rounded down.
    const Case cases[] = {
        {-5, "0   0   0   0"},
        {0, "0   0   0   0"},
        {11, "0   0   0   0"},
        {12, "12  11  12  12"},
        {25, "25  24  25  26"},   // 25 x 1.04f is 26.000002 in single precision
        {50, "50  48  51  52"},
        {100, "100  97  102  104"},
        {200, "200  194  204  208"},
        {225, "225  218  229  233"},  // shown once, before the cap; exact decimals would give 234
    };
    // Starts without comfort, so the many boardings leave the score at 0 and cannot mix with the
    // rates.
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.konzatsu);
        congestionTo(c.konzatsu);
        // One frame per row, since the label is written only there. The 225 row stands last
        // because its frame also cuts the count to 200.
        frames(1);
        EXPECT_EQ(rates(), c.text);
    }
}

TEST_F(PointControllerTest, FailureLoadsGameOverOnlyBelowMinusHundredAndAsksEveryFrame) {
    start();
    // Ten points up and eleven deductions of ten give 10 - 110 = -100, exactly on the limit, which
    // must not yet fail.
    for (int i = 0; i < 10; ++i) pc->AddScore();
    for (int i = 0; i < 11; ++i) pc->ReduceScore();
    ASSERT_EQ(PointController::score, -100);
    events.clear();
    frames(3);
    EXPECT_EQ(engine_->activeScene(), "ZarnoStage");
    // No events at all over three frames means that no load was even requested at -100; an
    // unchanged scene alone would not show that, as the scene file does not exist.
    EXPECT_TRUE(events.lines().empty());

    // Another deduction gives -110 and nine single points bring it to -101, the first failing
    // value.
    pc->ReduceScore();
    for (int i = 0; i < 9; ++i) pc->AddScore();
    ASSERT_EQ(PointController::score, -101);
    // No GameOver scene in this folder yet: every frame asks again, and each refusal is logged.
    frames(3);
    const auto lines = events.lines();
    // Three frames give three lines, one refused request each.
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& l : lines) EXPECT_NE(l.find("GameOver"), std::string::npos) << l;

    // Nothing touches the score from here on. The scene changes because onFrame goes on asking, so
    // the request succeeds once the file is there.
    addGameOverScene();
    frames(2);
    EXPECT_EQ(engine_->activeScene(), "GameOver");
}

TEST_F(PointControllerTest, ElevenDeductionsWithoutPointsEndTheRun) {
    start();
    // Written before the first ten deductions, so staying in the stage at -100 is due to the limit
    // and not to an absent scene.
    addGameOverScene();
    for (int i = 0; i < 10; ++i) pc->ReduceScore2();
    frames(2);
    EXPECT_EQ(engine_->activeScene(), "ZarnoStage");
    pc->ReduceScore2();
    EXPECT_EQ(PointController::score, -110);
    frames(2);
    EXPECT_EQ(engine_->activeScene(), "GameOver");
}

TEST_F(PointControllerTest, CongestionBarFollowsTheTableAndHoldsInTheThirties) {
    struct Step {
        int konzatsu;
        int lit;
    };
    // Run in this order: the thirties keep what the previous count left.
    const Step steps[] = {
        {0, 0},   {4, 0},   {5, 1},   {9, 1},    {10, 2},   {14, 2},   {15, 3},   {19, 3},
        {20, 4},  {29, 4},  {30, 4},  {39, 4},   {40, 5},   {39, 5},   {30, 5},   {29, 4},
        {35, 4},  {49, 5},  {50, 6},  {59, 6},   {60, 7},   {69, 7},   {70, 8},   {79, 8},
        {80, 9},  {89, 9},  {90, 10}, {99, 10},  {100, 11}, {109, 11}, {110, 12}, {119, 12},
        {120, 13}, {129, 13}, {130, 14}, {139, 14}, {140, 15}, {199, 15}, {33, 15}, {3, 0},
        {-7, 0},  {36, 0},
    };
    // Begins with every segment lit, so the first expected 0 depends on the controller switching
    // them off.
    start(false, /*segmentsShown=*/true);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.konzatsu);
        // Moves the count without running frames, so counts passed on the way do not touch the
        // bar. Going from 199 to 33 therefore keeps 15 lit, although the count went through the
        // forties.
        congestionTo(s.konzatsu);
        frames(1);
        EXPECT_EQ(lit(), s.lit);
        EXPECT_TRUE(litIsPrefix());
        // No step goes above 200, so the frame must leave the count as it was.
        EXPECT_EQ(PointController::konzatsu, s.konzatsu);
    }
}

TEST_F(PointControllerTest, CountIsHeldAtTwoHundredByTheFrameStep) {
    struct Case {
        int konzatsu;
        int afterFrame;
    };
    // 201 is the first value the cap changes, while 260 shows that the excess goes in a single
    // frame and not step by step.
    const Case cases[] = {{199, 199}, {200, 200}, {201, 200}, {260, 200}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.konzatsu);
        congestionTo(c.konzatsu);
        // Handlers may push the count past 200; the cap waits for the next onFrame, so code that
        // reads it in between can see more.
        EXPECT_EQ(PointController::konzatsu, c.konzatsu) << "not capped between frames";
        frames(1);
        EXPECT_EQ(PointController::konzatsu, c.afterFrame);
        EXPECT_EQ(lit(), 15);
    }
    // The rates of a capped frame were written before the cap.
    congestionTo(201);
    // In this frame onFrame writes the rates from 201, giving 201, 194.97, 205.02 and 209.04
    // rounded down, and only then lowers the count to 200.
    frames(1);
    EXPECT_EQ(rates(), "201  194  205  209");
}

TEST_F(PointControllerTest, DescribeListsEveryFieldAndHandler) {
    const platform::ClassInfo* cls = platform::Registry::global().find("PointController");
    ASSERT_NE(cls, nullptr);
    // Scenes and handlers are bound by these names, so renaming one in describe breaks the scenes
    // that use it even though the code still compiles.
    std::vector<std::string> names = {"scoreLabel", "jyousyaritu", "Kiken", "Genten", "Genten2", "homedoorNO",
                                      "AirconGoodUI", "anzen", "score", "konzatsu", "sokushin"};
    for (int i = 1; i <= 15; ++i) names.push_back("Konzatsu" + std::to_string(i));
    for (const auto& n : names) EXPECT_NE(cls->field(n), nullptr) << n;
    for (const char* h : {"AddScore", "AddScore2", "ReduceScore", "ReduceScore2", "ReduceScore3", "ReduceScore4",
                          "ReduceScore5", "ReduceScore6", "addhuman", "reducehuman", "tappedSokushin",
                          "hanasuSokushin"})
        EXPECT_GE(cls->handlerIndex(h), 0) << h;
    const platform::ClassInfo* result = platform::Registry::global().find("ScoreHyouji");
    ASSERT_NE(result, nullptr);
    for (const char* s : {"TotalPoint", "Stageopen2", "Stageopen3", "Stageopen4", "Stageopen5", "Stageopen6",
                          "Stageopen7", "Stageopen8"}) {
        const platform::FieldInfo* f = result->field(s);
        ASSERT_NE(f, nullptr) << s;
        // The role separates static members, registered by address, from fields that belong to one
        // object.
        EXPECT_EQ(f->role, platform::FieldRole::Shared) << s;
    }
}

}  // namespace
}  // namespace game
