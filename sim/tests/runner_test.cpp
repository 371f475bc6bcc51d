// The runner in-process: script lines against a real engine and scene files, output read
// back as JSON lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/api.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/reflection.h"
#include "platform/world.h"
#include "sim/runner.h"

namespace {

using nlohmann::json;
using platform::Vec3;

/// One behaviour with a field of every plain kind, references to a label, a sound source,
/// objects, a clip and a template, and handlers that touch each service the runner reports.
class RunnerTestProbe : public platform::Behaviour {
public:
    bool flag = false;
    // The scene sets this to 3, not the 0 given here, and the expected values in the tests build
    // on that: one bump gives 4.
    std::int32_t count = 0;
    float ratio = 0;
    std::string text;
    Vec3 where;
    // Refers to the object "Score" in runner_main, whose text starts as "Score: 0"; bump rewrites
    // it.
    platform::LabelRef label;
    platform::SourceRef speaker;
    // Refers to "Mover", which sits under the object of rig at x = 10: its local position [1,2,3]
    // reads as [11,2,3] in the world.
    platform::ObjectRef target;
    // The object above target. Hiding it makes target not visible while target's own shown stays
    // true.
    platform::ObjectRef rig;
    platform::ClipRef chime;
    // The template spawnCoach copies; its instances carry the tag "spawned".
    platform::ObjectRef coach;
    // The first RunnerTestCoach in the scene, tagged "one", until destroyVictim removes it.
    platform::ObjectRef victim;
    // Goes up by one a frame from 0, so in runner_main it equals the engine's frame number; the
    // until tests use it as their clock.
    std::int32_t age = 0;
    bool held = false;

    static inline bool sFlag = false;
    static inline std::int32_t sLevel = 0;
    // 64 bits wide, so the tests can pass 9000000000 through set, get and dump, a value no 32-bit
    // field could hold.
    static inline std::int64_t sBig = 0;
    static inline float sRatio = 0;
    static inline double sPrecise = 0;
    static inline std::string sName;
    static inline Vec3 sSpot;

    // The names given here are the ones scripts use in paths and calls. A field left out is
    // unknown to get and set, a handler left out is unknown to call, and the shared ones are what
    // dump lists under "fields".
    static void describe(platform::ClassBuilder<RunnerTestProbe>& b) {
        b.field("flag", &RunnerTestProbe::flag)
            .field("count", &RunnerTestProbe::count)
            .field("ratio", &RunnerTestProbe::ratio)
            .field("text", &RunnerTestProbe::text)
            .field("where", &RunnerTestProbe::where)
            .field("label", &RunnerTestProbe::label)
            .field("speaker", &RunnerTestProbe::speaker)
            .field("target", &RunnerTestProbe::target)
            .field("rig", &RunnerTestProbe::rig)
            .field("chime", &RunnerTestProbe::chime)
            .field("coach", &RunnerTestProbe::coach)
            .field("victim", &RunnerTestProbe::victim)
            .working("age", &RunnerTestProbe::age)
            .working("held", &RunnerTestProbe::held)
            .shared("sFlag", &RunnerTestProbe::sFlag)
            .shared("sLevel", &RunnerTestProbe::sLevel)
            .shared("sBig", &RunnerTestProbe::sBig)
            .shared("sRatio", &RunnerTestProbe::sRatio)
            .shared("sPrecise", &RunnerTestProbe::sPrecise)
            .shared("sName", &RunnerTestProbe::sName)
            .shared("sSpot", &RunnerTestProbe::sSpot)
            .handler("bump", &RunnerTestProbe::bump)
            .handler("ring", &RunnerTestProbe::ring)
            .handler("press", &RunnerTestProbe::press)
            .handler("release", &RunnerTestProbe::release)
            .handler("keep", &RunnerTestProbe::keep)
            .handler("readStore", &RunnerTestProbe::readStore)
            .handler("spawnCoach", &RunnerTestProbe::spawnCoach)
            .handler("destroyVictim", &RunnerTestProbe::destroyVictim)
            .handler("say", &RunnerTestProbe::say)
            .handler("leave", &RunnerTestProbe::leave);
    }

    void onFrame() override {
        ++age;
        // Logs in one frame only, so a run that passes frame 3 has one extra event. A test that
        // compares whole output across that frame must expect this line or filter it out.
        if (age == 3) platform::debugLog("tick 3");
    }

    // The count goes up before the text is made, so from the scene's 3 the label reads "Count 4".
    void bump() { label.setText("Count " + std::to_string(++count)); }
    // Plays chime ("bell") and not the clip the source itself holds ("horn"), so the sound event
    // shows which of the two was used.
    void ring() { speaker.playOnce(chime); }
    void press() { held = true; }
    void release() { held = false; }
    void keep() {
        // set changes the store in memory; it is save on the next line that makes the runner print
        // the save event with the whole store.
        platform::store().set("runner.count", count);
        platform::store().save();
    }
    void readStore() { count = platform::store().get("runner.preset"); }
    void spawnCoach() { platform::spawn(coach, {0, 0, 5}); }
    // The victim stops counting as live at once, though it is freed only when the frame ends.
    void destroyVictim() { platform::destroy(victim); }
    void say() { platform::debugLog("hello from " + std::string(gameObject().name())); }
    // Asks for the load from inside the game: the scene changes at the next frame, unlike the
    // script's own load command, which acts at once.
    void leave() { platform::loadScene("runner_other"); }
};

/// Several instances in the scene (one hidden) and a template: creation order and counts.
class RunnerTestCoach : public platform::Behaviour {
public:
    std::string tag;
    // Shared by the instances, so one call of note on several of them leaves their tags in the
    // order they were called.
    static inline std::string order;

    static void describe(platform::ClassBuilder<RunnerTestCoach>& b) {
        b.field("tag", &RunnerTestCoach::tag).shared("order", &RunnerTestCoach::order).handler("note", &RunnerTestCoach::note);
    }
    void note() { order += tag + ";"; }
};

/// A class no scene uses.
class RunnerTestLonely : public platform::Behaviour {
public:
    // An instance field on a class without an instance: get reads null and set is an error.
    std::int32_t x = 0;
    // Class-level, so it can be read and dumped although no instance exists.
    static inline std::int32_t calls = 0;
    static void describe(platform::ClassBuilder<RunnerTestLonely>& b) {
        b.field("x", &RunnerTestLonely::x).shared("calls", &RunnerTestLonely::calls);
    }
};

// Must run before a scene is started, so that the classes are known by these names to the scene
// file and to the script's paths. It runs again for each Session, against the one global registry.
void registerClasses() {
    auto& r = platform::Registry::global();
    r.add<RunnerTestProbe>("RunnerTestProbe");
    r.add<RunnerTestCoach>("RunnerTestCoach");
    r.add<RunnerTestLonely>("RunnerTestLonely");
}

// Class-level fields outlive engines and scenes, so without this a value set in one test would
// show up in the next. A shared field added to one of the three classes needs a line here too.
void resetShared() {
    RunnerTestProbe::sFlag = false;
    RunnerTestProbe::sLevel = 0;
    RunnerTestProbe::sBig = 0;
    RunnerTestProbe::sRatio = 0;
    RunnerTestProbe::sPrecise = 0;
    RunnerTestProbe::sName.clear();
    RunnerTestProbe::sSpot = {};
    RunnerTestCoach::order.clear();
    RunnerTestLonely::calls = 0;
}

std::vector<json> parseLines(const std::string& text) {
    std::vector<json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // With exceptions off, a bad line yields a discarded value and the check below reports it
        // with its text, instead of the test ending in an exception.
        json j = json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
        // The order of the conditions matters: a value that is not an object is never indexed by
        // "frame". Every line the runner prints must carry a frame, whether it is an answer or an
        // event.
        EXPECT_TRUE(j.is_object() && j.contains("frame") && j["frame"].is_number_unsigned()) << line;
        lines.push_back(std::move(j));
    }
    return lines;
}

/// An engine on the test scenes with a runner started in runner_main.
struct Session {
    // Declared ahead of the engine and the runner, and so destroyed after them, because the runner
    // keeps writing to these two streams.
    std::ostringstream out, err;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<sim::Runner> runner;
    // What start printed, kept apart from the script's lines; without a filter it is the one scene
    // event of runner_main.
    std::vector<json> startLines;

    // An empty filter lets every kind of event through. A name that is no kind, such as "none",
    // silences the events and leaves the answers.
    explicit Session(std::set<std::string, std::less<>> filter = {}) {
        registerClasses();
        // Comes before the engine and the scene exist, so a test that wants other class-level
        // values sets them after the Session is built.
        resetShared();
        engine = std::make_unique<platform::Engine>(platform::Engine::Options{STANDCLEAR_TEST_SCENE_DIR, 1});
        runner = std::make_unique<sim::Runner>(*engine, out, err);
        // Must come before start, which already prints the scene event.
        runner->setEventFilter(std::move(filter));
        bool started = runner->start("runner_main");
        EXPECT_TRUE(started) << err.str();
        startLines = parseLines(out.str());
        // Emptied so that run returns the script's lines alone. run itself does not empty it: a
        // second run on one Session would return the first one's lines again.
        out.str("");
    }
    // The runner was built on the engine and the streams, so it goes first, while they are all
    // still there.
    ~Session() { runner.reset(); }

    /// Runs a script; the lines it printed.
    std::vector<json> run(const std::string& script, int expectedExit = sim::ExitOk) {
        std::istringstream in(script);
        int exit = runner->run(in);
        EXPECT_EQ(exit, expectedExit) << err.str();
        // A successful run must leave the error stream empty; for an expected failure the test
        // looks at the message itself.
        if (expectedExit == sim::ExitOk) {
            EXPECT_EQ(err.str(), "");
        }
        return parseLines(out.str());
    }

    // Looks the object up by name each time. The pointer is good only while runner_main is loaded,
    // so take it after the script has run.
    RunnerTestProbe* probe() { return platform::findObject("Holder").behaviour<RunnerTestProbe>(); }
};

/// Lines of one kind: answers ("get", "count", "until") or events by kind.
std::vector<json> only(const std::vector<json>& lines, const std::string& key, const std::string& kind = "") {
    std::vector<json> r;
    // Without a kind the key just has to be present; with one its value must equal the kind. The
    // order of the lines is kept.
    for (const auto& l : lines)
        if (kind.empty() ? l.contains(key) : l.value(key, "") == kind) r.push_back(l);
    return r;
}

// ---------------------------------------------------------------- output lines

TEST(RunnerOutput, BytesThatAreNotUtf8ComeOutAsReplacementCharacters) {
    Session s;
    // A lone 0xff, a lead byte without its continuation, a surrogate; valid text passes as it is.
    auto lines = s.run("store k\xff\xc3( 1\n"
                       "set RunnerTestProbe.text caf\xc3\xa9 \xed\xa0\x80 \xe3\x83\x89\n"
                       "get RunnerTestProbe.text\n"
                       "dump\n");
    ASSERT_EQ(lines.size(), 2u);  // each parsed as JSON, which takes only UTF-8
    // The three bytes of the surrogate become three replacement characters, one for each byte,
    // while the valid characters on both sides pass unchanged.
    EXPECT_EQ(lines[0]["value"], "caf\u00e9 \ufffd\ufffd\ufffd \u30c9");
    // Keys are cleaned like values: 0xff and the lead byte 0xc3 are replaced one by one, and the
    // bracket after them, which is no continuation byte, survives.
    EXPECT_EQ(lines[1]["store"], json::parse(R"({"k\ufffd\ufffd(": 1})"));
}

// Texts are checked a word at a time: a byte to escape, or a character of several bytes,
// must come out right wherever it falls against those words, in a text of any length.
TEST(RunnerOutput, TextsComeBackAsSetWhereverTheirSpecialBytesFall) {
    // Characters with a short escape, control bytes at both ends of their range, 0x7f, which JSON
    // lets through unescaped, and characters of two and three bytes.
    const std::vector<std::string> specials = {"\"", "\\", "\n", "\t", "\x01", "\x1f", "\x7f", "\xc3\xa9",
                                               "\xe3\x83\x89"};
    for (const auto& special : specials) {
        Session s;
        std::string script;
        std::vector<std::string> texts;
        // Lengths 0 to 17 run past two eight-byte words, and the special goes in at every
        // position, both ends included: 171 texts for each special.
        for (std::size_t len = 0; len <= 17; ++len)
            for (std::size_t at = 0; at <= len; ++at) {
                std::string text(len, 'a');
                // A run of different letters, so that a lost, doubled or moved byte shows; with
                // equal letters a swap would go unnoticed.
                for (std::size_t i = 0; i < len; ++i) text[i] = static_cast<char>('a' + i % 26);
                text.insert(at, special);
                texts.push_back(text);
                // dump quotes and escapes the text, which keeps a newline in it from ending the
                // script line.
                script += "set RunnerTestProbe.text " + json(text).dump() + "\nget RunnerTestProbe.text\n";
            }
        auto lines = s.run(script);
        // Stops here on a mismatch, because the loop below pairs lines and texts by index.
        ASSERT_EQ(lines.size(), texts.size()) << json(special).dump();
        for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(lines[i]["value"], texts[i]) << json(texts[i]).dump();
    }
}

TEST(RunnerOutput, EachCommandPrintsItsLineWithTheFrame) {
    Session s;
    ASSERT_EQ(s.startLines.size(), 1u);
    EXPECT_EQ(s.startLines[0], json::parse(R"({"frame":0,"event":"scene","name":"runner_main"})"));

    // The two frames leave age at 2 and the until runs two more, so it ends in frame 4 and passes
    // the log line of frame 3 on the way.
    auto lines = s.run(
        "get RunnerTestProbe.count\n"
        "count RunnerTestCoach\n"
        "frames 2\n"
        "until RunnerTestProbe.age 4\n"
        "get RunnerTestProbe.age\n");
    std::vector<json> want = {
        json::parse(R"({"frame":0,"get":"RunnerTestProbe.count","value":3})"),
        json::parse(R"({"frame":0,"count":"RunnerTestCoach","value":3})"),
        json::parse(R"({"frame":3,"event":"log","line":"tick 3"})"),  // printed during the until, in frame 3
        json::parse(R"({"frame":4,"until":"RunnerTestProbe.age","value":4,"reached":true})"),
        json::parse(R"({"frame":4,"get":"RunnerTestProbe.age","value":4})"),
    };
    // Compares parsed values, so the order of the lines counts but the order of keys within a line
    // does not.
    EXPECT_EQ(lines, want);
}

TEST(RunnerOutput, DumpHasFrameTimeSceneEveryClassLevelFieldAndTheWholeStore) {
    Session s;
    // A quarter is exact in binary, so four frames add up to exactly 1.0 and the time can be
    // compared without a tolerance.
    s.runner->setFrameTime(0.25f);
    // Set directly on the class and after the Session was built, since its constructor resets
    // them. Each value differs from the reset one, so a field the dump failed to read would show.
    RunnerTestProbe::sFlag = true;
    RunnerTestProbe::sLevel = -4;
    RunnerTestProbe::sBig = 9000000000;
    RunnerTestProbe::sRatio = 0.1f;
    RunnerTestProbe::sPrecise = 0.1;
    RunnerTestProbe::sName = "Zed";
    RunnerTestProbe::sSpot = {1, -2, 3.5f};
    RunnerTestCoach::order = "x;";
    // The run passes frame 3 and so prints the log line too; "fields" picks out the dump.
    auto lines = only(s.run("store runner.a 1\nstore runner.b -2\nframes 4\ndump\n"), "fields");
    ASSERT_EQ(lines.size(), 1u);
    const json& d = lines[0];
    std::set<std::string> keys;
    for (auto it = d.begin(); it != d.end(); ++it) keys.insert(it.key());
    // Compares the whole set, so a key added to the dump fails here just as a missing one does.
    EXPECT_EQ(keys, (std::set<std::string>{"frame", "time", "scene", "fields", "store"}));
    EXPECT_EQ(d["frame"], 4);
    EXPECT_EQ(d["time"], 1.0);
    EXPECT_EQ(d["scene"], "runner_main");
    EXPECT_EQ(d["store"], json::parse(R"({"runner.a":1,"runner.b":-2})"));

    std::set<std::string> shared;
    // The expected names come from the registry and not from a list, so a class or shared field
    // added later is covered without a change here.
    for (const auto& cls : platform::Registry::global().all())
        for (const auto& f : cls->fields)
            if (f.role == platform::FieldRole::Shared) shared.insert(cls->name + "." + f.name);
    std::set<std::string> dumped;
    for (auto it = d["fields"].begin(); it != d["fields"].end(); ++it) dumped.insert(it.key());
    EXPECT_EQ(dumped, shared);

    const json& f = d["fields"];
    EXPECT_EQ(f["RunnerTestProbe.sFlag"], true);
    EXPECT_EQ(f["RunnerTestProbe.sLevel"], -4);
    EXPECT_EQ(f["RunnerTestProbe.sBig"], 9000000000);
    EXPECT_EQ(f["RunnerTestProbe.sRatio"], 0.1);  // a float in its shortest form, not 0.100000001
    EXPECT_EQ(f["RunnerTestProbe.sPrecise"], 0.1);
    EXPECT_EQ(f["RunnerTestProbe.sName"], "Zed");
    EXPECT_EQ(f["RunnerTestProbe.sSpot"], json::parse("[1,-2,3.5]"));
    EXPECT_EQ(f["RunnerTestCoach.order"], "x;");
    EXPECT_EQ(f["RunnerTestLonely.calls"], 0);
}

// ---------------------------------------------------------------- get

TEST(RunnerGet, FieldsAndPropertiesRead) {
    struct Case {
        const char* path;
        const char* value;
    };
    // A known name with nothing behind it reads as null: a property the object lacks, or an
    // instance field without an instance. A name that does not exist is an error instead, as in
    // ABadLineStopsTheRunWithItsLineNumber.
    const Case cases[] = {
        {"RunnerTestProbe.flag", "true"},
        {"RunnerTestProbe.count", "3"},
        {"RunnerTestProbe.ratio", "0.5"},
        {"RunnerTestProbe.text", R"("hello")"},
        {"RunnerTestProbe.where", "[1,2,3]"},
        {"RunnerTestProbe.label", R"("Score")"},     // a reference prints the object's name
        {"RunnerTestProbe.chime", R"("bell")"},      // an asset prints its name
        {"RunnerTestProbe.coach", R"("Coach")"},     // a template too
        {"RunnerTestProbe.sLevel", "0"},
        {"RunnerTestProbe.target.shown", "true"},
        {"RunnerTestProbe.target.visible", "true"},
        {"RunnerTestProbe.target.position", "[11,2,3]"},
        {"RunnerTestProbe.target.localPosition", "[1,2,3]"},
        {"RunnerTestProbe.target.rotation", "[0,270,0]"},  // -90 set in the scene
        {"RunnerTestProbe.target.name", R"("Mover")"},
        {"RunnerTestProbe.label.text", R"("Score: 0")"},
        {"RunnerTestProbe.speaker.clip", R"("horn")"},
        {"RunnerTestProbe.target.text", "null"},  // no label there
        {"RunnerTestProbe.label.clip", "null"},   // no source there
        {"RunnerTestLonely.x", "null"},           // no live instance
        {"RunnerTestLonely.calls", "0"},          // class-level needs none
    };
    Session s;
    // One script serves all the paths, as get changes nothing that a later get could see.
    std::string script;
    for (const auto& c : cases) script += std::string("get ") + c.path + "\n";
    auto lines = s.run(script);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["get"], cases[i].path);
        EXPECT_EQ(lines[i]["value"], json::parse(cases[i].value)) << cases[i].path;
    }
}

TEST(RunnerGet, InstanceFieldsComeFromTheFirstLiveInstance) {
    Session s;
    // C1 is destroyed by the call but not freed until the frame ends: it no longer counts.
    auto lines = s.run(
        "get RunnerTestCoach.tag\n"
        "call RunnerTestProbe.destroyVictim\n"
        "get RunnerTestCoach.tag\n"
        "frames 1\n"
        "get RunnerTestCoach.tag\n"
        "set RunnerTestCoach.order \"shared\"\n"
        "get RunnerTestCoach.order\n");
    // Four answers from the four get lines; set, call and frames print nothing of their own.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["value"], "one");
    EXPECT_EQ(lines[1]["value"], "two");
    EXPECT_EQ(lines[2]["value"], "two");
    EXPECT_EQ(lines[3]["value"], "shared");
    // Read on the class itself: the set went to the one shared value, not to some copy held for
    // the first instance.
    EXPECT_EQ(RunnerTestCoach::order, "shared");
}

// ---------------------------------------------------------------- set

TEST(RunnerSet, WritesFieldsAndPropertiesThatReadBack) {
    struct Case {
        const char* set;       // the set line
        const char* readPath;  // what to read afterwards
        const char* value;     // what it must read
    };
    // Some cases read another path than they set, to show the effect and not just the stored
    // value: with the parent at x = 10, world position 0 gives local -10, and hiding rig changes
    // target's visible but not its shown. Angles read back within a full turn, so -45 becomes 315.
    const Case cases[] = {
        {"set RunnerTestProbe.flag false", "RunnerTestProbe.flag", "false"},
        {"set RunnerTestProbe.count -12", "RunnerTestProbe.count", "-12"},
        {"set RunnerTestProbe.ratio 0.1", "RunnerTestProbe.ratio", "0.1"},
        {"set RunnerTestProbe.ratio 2", "RunnerTestProbe.ratio", "2"},
        {"set RunnerTestProbe.text \"a # b\"", "RunnerTestProbe.text", R"("a # b")"},
        {"set RunnerTestProbe.text two words", "RunnerTestProbe.text", R"("two words")"},
        {"set RunnerTestProbe.where [4, 5.5, -6]", "RunnerTestProbe.where", "[4,5.5,-6]"},
        {"set RunnerTestProbe.target Other", "RunnerTestProbe.target", R"("Other")"},
        {"set RunnerTestProbe.target null", "RunnerTestProbe.target", "null"},
        {"set RunnerTestProbe.target null", "RunnerTestProbe.target.position", "null"},
        {"set RunnerTestProbe.label null", "RunnerTestProbe.label", "null"},
        {"set RunnerTestProbe.chime horn", "RunnerTestProbe.chime", R"("horn")"},
        {"set RunnerTestProbe.chime null", "RunnerTestProbe.chime", "null"},
        {"set RunnerTestProbe.sLevel 9", "RunnerTestProbe.sLevel", "9"},
        {"set RunnerTestProbe.sBig 9000000000", "RunnerTestProbe.sBig", "9000000000"},
        {"set RunnerTestProbe.sPrecise 0.1", "RunnerTestProbe.sPrecise", "0.1"},
        {"set RunnerTestProbe.sName Zed", "RunnerTestProbe.sName", R"("Zed")"},
        {"set RunnerTestProbe.sSpot [0, 1, 2]", "RunnerTestProbe.sSpot", "[0,1,2]"},
        {"set RunnerTestProbe.target.shown false", "RunnerTestProbe.target.shown", "false"},
        {"set RunnerTestProbe.rig.shown false", "RunnerTestProbe.target.visible", "false"},
        {"set RunnerTestProbe.rig.shown false", "RunnerTestProbe.target.shown", "true"},
        {"set RunnerTestProbe.target.position [0, 0, 0]", "RunnerTestProbe.target.localPosition", "[-10,0,0]"},
        {"set RunnerTestProbe.target.localPosition [1, 1, 1]", "RunnerTestProbe.target.position", "[11,1,1]"},
        {"set RunnerTestProbe.target.rotation [0, -45, 0]", "RunnerTestProbe.target.rotation", "[0,315,0]"},
        {"set RunnerTestProbe.label.text \"Go!\"", "RunnerTestProbe.label.text", R"("Go!")"},
        {"set RunnerTestProbe.speaker.clip bell", "RunnerTestProbe.speaker.clip", R"("bell")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        // A new Session for each case, since a set would otherwise change what the next case
        // starts from.
        Session s;
        auto lines = s.run(std::string(c.set) + "\nget " + c.readPath + "\n");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["value"], json::parse(c.value));
    }
}

TEST(RunnerSet, ReachesTheBehaviourAndTheObject) {
    Session s;
    // Checks through the C++ objects and not with get, so a set and a get that agreed only with
    // each other would still fail.
    s.run("set RunnerTestProbe.count 41\nset RunnerTestProbe.label.text \"new\"\nset RunnerTestProbe.target Other\n");
    RunnerTestProbe* p = s.probe();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 41);
    EXPECT_EQ(p->label.text(), "new");
    EXPECT_EQ(p->target.name(), "Other");
}

// ---------------------------------------------------------------- until

TEST(RunnerUntil, StopsWhenReachedOrAtTheLimit) {
    struct Case {
        const char* script;   // lines before the until, then the until
        std::int64_t frame;   // frame of the until line
        const char* value;
        bool reached;
    };
    // The number after the value is the most frames the until may run. With 7 it gives up after
    // frame 7 and prints reached false; with 0 it tests the value once and runs none.
    const Case cases[] = {
        {"until RunnerTestProbe.age 5", 5, "5", true},
        {"until RunnerTestProbe.age -1 7", 7, "7", false},
        {"until RunnerTestProbe.age -1 0", 0, "0", false},
        {"until RunnerTestProbe.count 3", 0, "3", true},  // holds already: no frame runs
        {"frames 2\nuntil RunnerTestProbe.age 2 10", 2, "2", true},
        // Reals compare in the field's own precision; positions within 0.00001.
        {"set RunnerTestProbe.ratio 0.1\nuntil RunnerTestProbe.ratio 0.1 0", 0, "0.1", true},
        {"until RunnerTestProbe.target.position [11, 2, 3.000001] 0", 0, "[11,2,3]", true},
        {"until RunnerTestProbe.target.position [11, 2, 3.001] 0", 0, "[11,2,3]", false},
        {"until RunnerTestProbe.label.text \"Score: 0\" 0", 0, R"("Score: 0")", true},
        {"click Go\nuntil RunnerTestProbe.label.text \"Count 4\" 10", 1, R"("Count 4")", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Events are silenced, or the log line of frame 3 and the click on Go would add lines to
        // the one checked here.
        Session s({"none"});
        auto lines = s.run(std::string(c.script) + "\n");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["frame"], c.frame);
        EXPECT_EQ(lines[0]["value"], json::parse(c.value));
        EXPECT_EQ(lines[0]["reached"], c.reached);
        // Asks the engine itself, so that no frame ran beyond the one the printed line names.
        EXPECT_EQ(s.engine->frame(), static_cast<std::uint64_t>(c.frame));
    }
}

// ---------------------------------------------------------------- input

TEST(RunnerInput, ClickRunsEveryListenerAtTheNextFrameNotBefore) {
    Session s;
    auto lines = s.run(
        "click Go\n"
        "get RunnerTestProbe.count\n"
        "frames 1\n"
        "get RunnerTestProbe.count\n"
        "get RunnerTestProbe.label.text\n");
    // The click is only queued in frame 0, where count is still 3. In frame 1 the click event
    // comes ahead of the sound its listener makes, and both listeners of Go have run: the bell
    // rang and count is 4.
    std::vector<json> want = {
        json::parse(R"({"frame":0,"get":"RunnerTestProbe.count","value":3})"),
        json::parse(R"({"frame":1,"event":"click","object":"Go","input":"click","delivered":true})"),
        json::parse(R"({"frame":1,"event":"sound","op":"play","clip":"bell","source":"Speaker"})"),
        json::parse(R"({"frame":1,"get":"RunnerTestProbe.count","value":4})"),
        json::parse(R"({"frame":1,"get":"RunnerTestProbe.label.text","value":"Count 4"})"),
    };
    EXPECT_EQ(lines, want);
}

TEST(RunnerInput, ClickPrefersTheShownButtonAndAHiddenOneIsNotDelivered) {
    Session s;
    auto lines = s.run("click Twin\nclick Ghost\nframes 1\nget RunnerTestProbe.count\n");
    // Count goes from 3 to 4, so exactly one of the two clicks reached bump. The hidden button
    // still gets its event, with delivered false, and the run goes on.
    std::vector<json> want = {
        // The hidden Twin comes first in the scene, but the shown one takes the click (no log line).
        json::parse(R"({"frame":1,"event":"click","object":"Twin","input":"click","delivered":true})"),
        json::parse(R"({"frame":1,"event":"click","object":"Ghost","input":"click","delivered":false})"),
        json::parse(R"({"frame":1,"get":"RunnerTestProbe.count","value":4})"),
    };
    EXPECT_EQ(lines, want);
}

TEST(RunnerInput, DownAndUpReachTheHoldListeners) {
    Session s;
    auto lines = s.run("down Hold\nframes 1\nget RunnerTestProbe.held\nup Hold\nframes 1\nget RunnerTestProbe.held\n");
    // held turns true in the frame after down and false in the frame after up, so the two inputs
    // arrive separately and not as one click.
    std::vector<json> want = {
        json::parse(R"({"frame":1,"event":"click","object":"Hold","input":"down","delivered":true})"),
        json::parse(R"({"frame":1,"get":"RunnerTestProbe.held","value":true})"),
        json::parse(R"({"frame":2,"event":"click","object":"Hold","input":"up","delivered":true})"),
        json::parse(R"({"frame":2,"get":"RunnerTestProbe.held","value":false})"),
    };
    EXPECT_EQ(lines, want);
}

// ---------------------------------------------------------------- call and count

TEST(RunnerCall, EveryLiveInstanceInCreationOrderAndCountsFollowSpawnAndDestroy) {
    Session s;
    auto lines = s.run(
        "call RunnerTestCoach.note\n"  // C3 is hidden, but live
        "get RunnerTestCoach.order\n"
        "call RunnerTestProbe.spawnCoach\n"
        "count RunnerTestCoach\n"
        "call RunnerTestProbe.destroyVictim\n"
        "count RunnerTestCoach\n"  // destroyed this frame: gone already
        "set RunnerTestCoach.order \"\"\n"
        "call RunnerTestCoach.note\n"
        "get RunnerTestCoach.order\n"
        "frames 1\n"
        "count RunnerTestCoach\n");
    // Five answers: the tags, the count after the spawn, the count after the destroy, the tags
    // again, and the count one frame later.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["value"], "one;two;three;");
    // The scene's three instances, the hidden one included, and the spawned one, which counts in
    // the same frame it was made.
    EXPECT_EQ(lines[1], json::parse(R"({"frame":0,"count":"RunnerTestCoach","value":4})"));
    EXPECT_EQ(lines[2]["value"], 3);
    // The order was emptied before this second call. The destroyed "one" is no longer called,
    // though its frame has not ended, and the spawned instance comes last as the newest.
    EXPECT_EQ(lines[3]["value"], "two;three;spawned;");
    // Still 3 after the frame has ended: freeing the destroyed object does not take it off the
    // count a second time.
    EXPECT_EQ(lines[4], json::parse(R"({"frame":1,"count":"RunnerTestCoach","value":3})"));
    EXPECT_EQ(only(lines, "count").size(), 3u);
}

// ---------------------------------------------------------------- store and load

TEST(RunnerStore, AHandlerReadsWhatTheScriptStoredAndSavingPrintsTheStore) {
    Session s;
    auto lines = s.run(
        "store runner.preset 42\n"
        "call RunnerTestProbe.readStore\n"
        "get RunnerTestProbe.count\n"
        "store runner.preset -2147483648\n"
        "call RunnerTestProbe.readStore\n"
        "call RunnerTestProbe.keep\n");
    // The second value is the lowest a 32-bit whole number can hold. It passes from the script to
    // the store, through readStore into count, and by keep back into the store under another key.
    std::vector<json> want = {
        json::parse(R"({"frame":0,"get":"RunnerTestProbe.count","value":42})"),
        // store alone never saves: the one save event is the handler's
        json::parse(R"({"frame":0,"event":"save","file":null,
                        "store":{"runner.count":-2147483648,"runner.preset":-2147483648}})"),
    };
    EXPECT_EQ(lines, want);
    EXPECT_EQ(s.engine->store().get("runner.preset"), -2147483648);
}

TEST(RunnerLoad, LoadsNowAndClassLevelFieldsSurvive) {
    Session s;
    auto lines = s.run(
        "set RunnerTestProbe.sLevel 5\n"
        "frames 1\n"
        "load runner_other\n"
        "count RunnerTestCoach\n"
        "get RunnerTestProbe.count\n"
        "get RunnerTestProbe.sLevel\n"
        "dump\n");
    // One event and four answers; the load prints its scene event at once, ahead of the answers
    // that follow it.
    ASSERT_EQ(lines.size(), 5u);
    // Still frame 1: the load command changes the scene without running a frame.
    EXPECT_EQ(lines[0], json::parse(R"({"frame":1,"event":"scene","name":"runner_other"})"));
    EXPECT_EQ(lines[1]["value"], 0);
    // No probe lives in runner_other, so the instance field reads null, while the class-level
    // field in the next check keeps its 5.
    EXPECT_EQ(lines[2]["value"], nullptr);
    EXPECT_EQ(lines[3]["value"], 5);
    EXPECT_EQ(lines[4]["scene"], "runner_other");
    EXPECT_EQ(lines[4]["frame"], 1);
}

// ---------------------------------------------------------------- events

TEST(RunnerEvents, EachKindCarriesTheFrameItHappensIn) {
    Session s;
    auto lines = s.run(
        "call RunnerTestProbe.say\n"
        "call RunnerTestProbe.ring\n"
        "frames 1\n"
        "call RunnerTestProbe.leave\n"  // a load asked by the game happens at the next frame
        "dump\n"
        "frames 1\n"
        "dump\n");
    // leave is called in frame 1, but its scene event belongs to frame 2, where the load takes
    // place. The first dump, still in frame 1, names the old scene.
    std::vector<json> want = {
        json::parse(R"({"frame":0,"event":"log","line":"hello from Holder"})"),
        json::parse(R"({"frame":0,"event":"sound","op":"play","clip":"bell","source":"Speaker"})"),
        json::parse(R"({"frame":2,"event":"scene","name":"runner_other"})"),
    };
    auto events = only(lines, "event");
    EXPECT_EQ(events, want);
    // Picks out the dumps: a scene event carries its scene under "name" and has no key "scene".
    auto dumps = only(lines, "scene");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["scene"], "runner_main");
    EXPECT_EQ(dumps[1]["scene"], "runner_other");
}

TEST(RunnerEvents, TheFilterPrintsOnlyTheKindsAsked) {
    Session s({"sound", "save"});
    EXPECT_TRUE(s.startLines.empty());  // the scene event is filtered out
    // The click event and the line say logs are dropped. The sound comes from the click's listener
    // and the save from keep, so filtering the click event does not stop the click.
    auto lines = s.run(
        "click Go\n"
        "frames 1\n"
        "call RunnerTestProbe.say\n"
        "call RunnerTestProbe.keep\n"
        "get RunnerTestProbe.count\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "sound");
    EXPECT_EQ(lines[1]["event"], "save");
    EXPECT_EQ(lines[2], json::parse(R"({"frame":1,"get":"RunnerTestProbe.count","value":4})"));  // answers always print
}

// ---------------------------------------------------------------- script text and errors

TEST(RunnerScript, CommentsAndBlankLinesAreSkipped) {
    Session s;
    // A # inside quotes is text and outside them starts a comment, also after a number. The
    // escaped quotes around hi do not end the quoted text, so the # behind them is still inside
    // it.
    auto lines = s.run(
        "# a comment line\n"
        "   \t\n"
        "\n"
        "set RunnerTestProbe.text \"a # b\"   # a trailing comment\n"
        "get RunnerTestProbe.text # another\n"
        "set RunnerTestProbe.text \"say \\\"hi\\\" # still text\"\n"
        "get RunnerTestProbe.text\n"
        "frames 2 # two frames\n"
        "get RunnerTestProbe.age\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["value"], "a # b");
    EXPECT_EQ(lines[1]["value"], "say \"hi\" # still text");
    EXPECT_EQ(lines[2]["value"], 2);
}

TEST(RunnerScript, ABadLineStopsTheRunWithItsLineNumber) {
    struct Case {
        const char* line;
        // Matched as a part of the text, so the wording around it may change without breaking the
        // case.
        const char* message;  // a part of the message
    };
    // Nested 200,000 deep: writing it back as a label's text once overflowed the stack.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // These two must outlive cases, which holds only pointers into them. Together they check the
    // depth limit both for a value to set and for a value to wait for.
    const std::string deepSet = "set RunnerTestProbe.label.text " + deep;
    const std::string deepUntil = "until RunnerTestProbe.count " + deep;
    const Case cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"frames", "frames takes a whole number"},
        {"frames -1", "frames takes a whole number"},
        {"frames two", "frames takes a whole number"},
        {"until RunnerTestProbe.age", "until takes PATH VALUE"},
        {"until RunnerTestProbe.age 3 many", "N must be a whole number"},
        {"until Nobody.age 3", "unknown class \"Nobody\""},
        {"get Nobody.count", "unknown class \"Nobody\""},
        {"get RunnerTestProbe", "a path is CLASS.FIELD"},
        {"get RunnerTestProbe.nothing", "no field \"nothing\""},
        {"get RunnerTestProbe.count.shown", "is not a reference to an object"},
        {"get RunnerTestProbe.target.colour", "unknown property \"colour\""},
        {"call RunnerTestProbe.vanish", "no handler \"vanish\""},
        {"call Nobody.bump", "unknown class \"Nobody\""},
        {"click Nobody", "unknown object \"Nobody\""},
        {"click Score", "has no button"},
        {"down Score", "has no button"},
        {"set RunnerTestProbe.flag 12", "does not fit"},
        {"set RunnerTestProbe.count \"many\"", "does not fit"},
        {"set RunnerTestProbe.count 1.5", "does not fit"},
        {"set RunnerTestProbe.count 3000000000", "does not fit"},
        {"set RunnerTestProbe.where [1, 2]", "does not fit"},
        {"set RunnerTestProbe.text 12", "does not fit"},
        {"set RunnerTestProbe.label Mover", "does not fit"},  // Mover has no label
        {"set RunnerTestProbe.target Nobody", "unknown object \"Nobody\""},
        {"set RunnerTestProbe.chime nothing", "unknown asset \"nothing\""},
        {"set RunnerTestProbe.target.shown yes", "shown takes true or false"},
        {"set RunnerTestProbe.target.position 3", "position takes [x, y, z]"},
        {"set RunnerTestProbe.count", "set takes PATH VALUE"},
        {"set RunnerTestLonely.x 1", "no live instance"},
        {"store runner.k 1.5", "store takes KEY and a 32-bit whole number"},
        {"store runner.k abc", "store takes KEY and a 32-bit whole number"},
        {"store runner.k 3000000000", "store takes KEY and a 32-bit whole number"},
        {"store runner.k", "store takes KEY and a 32-bit whole number"},
        {"count Nobody", "unknown class \"Nobody\""},
        {"load nowhere", "no scene named \"nowhere\""},
        {"load", "load takes a scene name"},
        {deepSet.c_str(), "at most 256 levels of brackets"},
        {deepUntil.c_str(), "at most 256 levels of brackets"},
    };
    for (const auto& c : cases) {
        // Cut to 80 characters, since the two deep lines are over 400,000 long and would swamp a
        // failure report.
        SCOPED_TRACE(std::string(c.line).substr(0, 80));
        Session s;
        // The bad line is the fourth: the comment and the blank line before it run nothing but
        // still count towards the number in the message.
        auto lines = s.run(std::string("get RunnerTestProbe.count\n# comment\n\n") + c.line +
                               "\nget RunnerTestProbe.flag\nstore runner.after 1\n",
                           sim::ExitBadInput);
        // The line before it printed; nothing after it ran.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["get"], "RunnerTestProbe.count");
        // Checks the store as well as the output, because a store line prints nothing and would
        // otherwise run unnoticed.
        EXPECT_FALSE(s.engine->store().has("runner.after"));
        const std::string err = s.err.str();
        // A search backwards from position 0 can match only at the start, so this means the
        // message begins with the script's name and line number.
        EXPECT_EQ(err.rfind("script:4: ", 0), 0u) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // The first newline must be the last character, which makes the message exactly one line.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
}

TEST(RunnerScript, AFailedLoadKeepsTheSceneAndTheRunStopsThere) {
    Session s;
    // The frames line after the failed load must not run, so the engine stays in frame 1.
    auto lines = s.run("frames 1\nload nowhere\nframes 1\n", sim::ExitBadInput);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(s.engine->activeScene(), "runner_main");
    EXPECT_EQ(s.engine->frame(), 1u);
    // Loading the scene afresh would have given a new probe with age 0; the 1 shows that the old
    // objects were kept.
    EXPECT_EQ(s.probe()->age, 1);
}

TEST(RunnerStart, AnUnknownFirstSceneFails) {
    registerClasses();
    // Built by hand and not through Session, whose constructor expects start to succeed. The
    // classes are registered first, as there.
    platform::Engine engine({STANDCLEAR_TEST_SCENE_DIR, 1});
    std::ostringstream out, err;
    sim::Runner runner(engine, out, err);
    // The failure comes back as false with a message on the error stream; it is not thrown.
    EXPECT_FALSE(runner.start("nowhere"));
    EXPECT_NE(err.str().find("no scene named \"nowhere\""), std::string::npos) << err.str();
    // No scene was loaded, so no scene event may have been printed either.
    EXPECT_EQ(out.str(), "");
}

}  // namespace
