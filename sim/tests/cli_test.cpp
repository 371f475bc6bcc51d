// The real executable as a child process: options, exit statuses, stdin and data folders.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/tests/child_process.h"


namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// `lines` is filled only for runs whose output is expected to be JSON, with one entry for each
// line of standard output; after a plain run it is empty and the text is in `out`.
struct Result {
    int exit = -1;
    std::string out, err;
    std::vector<json> lines;
};

using simchild::readFile;
using simchild::writeFile;

/// A fresh folder per test, removed afterwards.
class CliTest : public ::testing::Test {
protected:
    // The process id and the full test name go into the folder name, so test processes running
    // side by side do not share files. Clearing the folder first removes what an earlier process
    // with the same id may have left behind.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // With a slash left in, Window/BadArgument would become nested folders, and removing
        // `dir_` would leave the outer ones behind.
        for (char& c : name)
            if (c == '/') c = '_';  // a parameterised case's name
        dir_ = fs::temp_directory_path() / ("sc_cli_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // This runs after a failed ASSERT too, so the captured output files are gone by then; the
    // checks therefore print `r.err` or `r.out` in their messages.
    void TearDown() override { fs::remove_all(dir_); }

    /// Runs `standclear sim ARGS...` with `stdinText` as standard input.
    Result sim(std::vector<std::string> args, const std::string& stdinText = "") {
        // The subcommand has to be the first argument, ahead of the options and the script path.
        args.insert(args.begin(), "sim");
        return standclear(std::move(args), stdinText, true);
    }

    /// Runs `standclear ARGS...` with `stdinText` as standard input and no display. The script
    /// goes through a file; output is read back from files, so nothing can block.
    Result standclear(std::vector<std::string> args, const std::string& stdinText = "", bool jsonOut = false) {
        // Each call overwrites the same stdin, stdout and stderr files in `dir_`. The Result holds
        // its own text, so a test can run the program twice and compare the two.
        simchild::Run run = simchild::runStandclear(dir_, std::move(args), stdinText, true);
        // -1 stands for a child killed by a signal or one that never started. Checking it here
        // keeps a crash from passing in tests that only ask for a status other than 0.
        EXPECT_NE(run.exit, -1) << "the runner did not exit normally";
        Result r;
        r.exit = run.exit;
        r.out = std::move(run.out);
        r.err = std::move(run.err);
        // Without `jsonOut` the stream is empty, the loop does not run and plain text output is
        // not held to the JSON rule.
        std::istringstream lines(jsonOut ? r.out : "");
        for (std::string line; std::getline(lines, line);) {
            // With exceptions turned off, a bad line gives a discarded value instead of throwing.
            // It fails the check below but is still stored, so the indexes in `lines` keep
            // matching the output lines.
            json j = json::parse(line, nullptr, false);
            EXPECT_TRUE(!j.is_discarded() && j.is_object() && j.contains("frame")) << "not a JSON line: " << line;
            r.lines.push_back(std::move(j));
        }
        return r;
    }

    /// The script as a file in the test folder; its path.
    std::string script(const std::string& text) {
        // The name is fixed, so a second call in the same test replaces the first script. Tests
        // that run one script twice keep the returned path and pass it again.
        fs::path p = dir_ / "script.txt";
        writeFile(p, text);
        return p.string();
    }

    /// Options for the plain test scene (it uses no behaviour class, so the binary can load it).
    static std::vector<std::string> plain(std::vector<std::string> more = {}) {
        // The scene options come first and `more` follows, so a script path given last in `more`
        // is also the last argument of the command line.
        std::vector<std::string> a = {"--scenes", STANDCLEAR_TEST_SCENE_DIR, "--scene", "runner_plain"};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }

    // Searches from the end, so "fields" finds the latest dump. The pointer leads into `r.lines`,
    // so it is valid only while that Result lives unchanged; nullptr means no line has the key.
    static const json* last(const Result& r, const char* key) {
        for (auto it = r.lines.rbegin(); it != r.lines.rend(); ++it)
            if (it->contains(key)) return &*it;
        return nullptr;
    }

    fs::path dir_;
};

TEST_F(CliTest, AGoodScriptOnTheDefaultSceneExitsZeroWithJsonLines) {
    // The click waits for the next frame to be delivered: two frames run, the click is queued, and
    // the third frame delivers it. That is why both the click event and the dump are expected at
    // frame 3.
    Result r = sim({script("frames 2\nclick StartButton\nframes 1\ndump\n")});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_FALSE(r.lines.empty());
    // Whole objects are compared, so an extra or missing key fails the test, while the order of
    // the keys does not matter.
    EXPECT_EQ(r.lines.front(), json::parse(R"({"frame":0,"event":"scene","name":"Start"})"));
    // The click is searched for rather than taken by index, because the default scene may print
    // other events around it.
    bool clicked = false;
    for (const auto& l : r.lines)
        clicked = clicked || l == json::parse(R"({"frame":3,"event":"click","object":"StartButton",
                                                   "input":"click","delivered":true})");
    EXPECT_TRUE(clicked) << r.out;
    const json* d = last(r, "fields");
    ASSERT_NE(d, nullptr) << r.out;
    EXPECT_EQ((*d)["frame"], 3);
    EXPECT_EQ((*d)["scene"], "Start");
    EXPECT_EQ((*d)["store"], json::object());  // no data folder: an empty store in memory
}

TEST_F(CliTest, ThePlainSceneGivesExactlyItsLines) {
    // Four frames of 0.25 s add up to exactly 1.0 in binary floating point, so the time can be
    // compared with plain equality. The three lines are the scene, its sound and the dump;
    // `frames` prints nothing of its own.
    Result r = sim(plain({"--dt", "0.25", script("frames 4\ndump\n")}));
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 3u) << r.out;
    EXPECT_EQ(r.lines[0], json::parse(R"({"frame":0,"event":"scene","name":"runner_plain"})"));
    EXPECT_EQ(r.lines[1], json::parse(R"({"frame":0,"event":"sound","op":"play","clip":"hum","source":"Hum"})"));
    EXPECT_EQ(r.lines[2]["frame"], 4);
    EXPECT_EQ(r.lines[2]["time"], 1.0);
    EXPECT_EQ(r.lines[2]["scene"], "runner_plain");
}

TEST_F(CliTest, AFirstSceneThatCannotStartIsExitTwo) {
    fs::create_directories(dir_ / "empty");
    fs::create_directories(dir_ / "huge");
    // 1e309 is above the largest double, about 1.8e308. The number starts at column 44 of this
    // single line, which is the position the message must give. The file is called Start because
    // that is the scene loaded when no --scene is given.
    writeFile(dir_ / "huge" / "Start.json", R"({"objects": [{"name": "a", "position": [0, 1e309, 0]}]})");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--scenes", STANDCLEAR_TEST_SCENE_DIR, "--scene", "nowhere"}, "nowhere"},
        // Its behaviour classes exist only in the test program: the file fails its checks.
        {{"--scenes", STANDCLEAR_TEST_SCENE_DIR, "--scene", "runner_main"}, "RunnerTestProbe"},
        // No scene file at all: there is no first scene.
        {{"--scenes", (dir_ / "empty").string()}, "no scene files"},
        // A number beyond a double once aborted the program.
        {{"--scenes", (dir_ / "huge").string()}, "Start.json: line 1, column 44: not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        // The cases are const, so the script is appended to a copy.
        auto args = c.args;
        args.push_back(script("dump\n"));
        Result r = sim(args);
        EXPECT_EQ(r.exit, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Not even a scene event may be printed before the failure is found.
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CliTest, EveryLineOfASceneFilesFaultsSaysWhereItComesFrom) {
    const fs::path scenes = dir_ / "scenes";
    fs::create_directories(scenes);
    // A good scene has to sit in the same folder as the bad one, so that the first case can start
    // normally and meet Bad only through the script.
    fs::copy_file(fs::path(STANDCLEAR_TEST_SCENE_DIR) / "runner_plain.json", scenes / "runner_plain.json");
    writeFile(scenes / "Bad.json", R"({"objects": [{"name": "a", "speed": 3}, {"tag": "x"}, {"name": "b", "keep": 1}]})");
    // The load stands on the second line, hence the prefix "script:2: ". In the second case the
    // same script is passed but Bad is already the first scene, so the fault belongs to the
    // program and not to a script line.
    const std::string loads = script("frames 1\nload Bad\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* prefix;
    };
    const Case cases[] = {
        {"a load in the script", {"--scenes", scenes.string(), "--scene", "runner_plain", loads}, "script:2: "},
        {"the first scene", {"--scenes", scenes.string(), "--scene", "Bad", loads}, "standclear: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = sim(c.args);
        EXPECT_EQ(r.exit, 2);
        std::istringstream err(r.err);
        // Without the count, an empty standard error would pass, since the loop would check
        // nothing. Three lines are required, so reporting only the first fault is not enough.
        int count = 0;
        // `rfind` from position 0 can match only at the start of the line, which makes it a test
        // for the prefix.
        for (std::string line; std::getline(err, line); ++count) EXPECT_EQ(line.rfind(c.prefix, 0), 0u) << line;
        EXPECT_EQ(count, 3) << r.err;
    }
}

TEST_F(CliTest, AScriptThatCannotBeReadIsAnError) {
    // The kernel refuses to read a process's memory from its start: the file opens, the reading fails.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    // The subcommand is written out in each row because these go through `standclear`, not `sim`.
    // 4294967936 is 2^32 + 640, so cut to 32 bits it would look like a valid width of 640;
    // 99999999999 does not fit 32 bits either, and leaves no such plausible size.
    const Case cases[] = {
        {"sim on a folder", {"sim", dir_.string()}, "it is a folder"},
        {"shot on a folder", {"shot", "-o", (dir_ / "x.png").string(), dir_.string()}, "it is a folder"},
        {"sim on a file that fails to read", {"sim", "/proc/self/mem"}, "cannot be read"},
        {"shot on a file that fails to read", {"shot", "-o", (dir_ / "x.png").string(), "/proc/self/mem"}, "cannot be read"},
        // A width past the int range once wrapped round to 640 and drew a picture.
        {"shot size that wraps round", {"shot", "--size", "4294967936x480", "-o", (dir_ / "x.png").string()}, "--size takes WxH"},
        {"shot size past any int", {"shot", "--size", "99999999999x480", "-o", (dir_ / "x.png").string()}, "--size takes WxH"},
        {"shot size with more after it", {"shot", "--size", "640x480x2", "-o", (dir_ / "x.png").string()}, "--size takes WxH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = standclear(c.args);
        EXPECT_EQ(r.exit, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The picture's path is the same in every row that names one, so a single check shows that
        // no refused command left a file.
        EXPECT_FALSE(fs::exists(dir_ / "x.png"));
    }
}

TEST_F(CliTest, AShotThatCouldNotBeWrittenIsAFailureAndLeavesNoHalfPicture) {
    const fs::path png = dir_ / "x.png";
    {
        // A file size limit stands in for a full disk; the child inherits it, and the ignored signal.
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // By default SIGXFSZ kills a process that writes past the limit. Ignored, the write fails
        // with an error the program can report, and an ignored signal stays ignored in the program
        // that is started.
        auto handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = old;
        // Only the soft limit is lowered; the hard limit stays as it was, so the old value can be
        // set again without privileges. The limit also covers the small capture files, which have
        // to stay below these 16384 bytes.
        tight.rlim_cur = 16 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &tight);
        Result r = standclear({"shot", "--frames", "1", "-o", png.string()});
        ::setrlimit(RLIMIT_FSIZE, &old);
        // The handler goes back only after the limit, so at no moment does the tight limit meet
        // the signal's default action.
        std::signal(SIGXFSZ, handler);
        EXPECT_NE(r.exit, 0);
        EXPECT_NE(r.err.find("cannot write " + png.string()), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(png));
    }
    // /dev/full can be opened, but each write to it fails as on a full disk. Not every system has
    // it, hence the condition.
    if (fs::exists("/dev/full")) {
        Result r = standclear({"shot", "--frames", "1", "-o", "/dev/full"});
        EXPECT_NE(r.exit, 0);
        EXPECT_NE(r.err.find("cannot write /dev/full"), std::string::npos) << r.err;
        // Removing a half-written picture must not extend to a device file given as the output
        // path.
        EXPECT_TRUE(fs::exists("/dev/full"));
    }
}

TEST_F(CliTest, TheEventsOptionPicksKinds) {
    // The frame after the click is needed for the click to be delivered and its event printed.
    // There is no dump, so the line counts below are counts of events alone.
    const std::string s = script("click Knob\nframes 1\n");
    Result both = sim(plain({"--events", "sound,click", s}));
    Result one = sim(plain({"--events", "scene", s}));
    ASSERT_EQ(both.exit, 0) << both.err;
    ASSERT_EQ(both.lines.size(), 2u) << both.out;
    EXPECT_EQ(both.lines[0]["event"], "sound");
    EXPECT_EQ(both.lines[1]["event"], "click");
    ASSERT_EQ(one.lines.size(), 1u) << one.out;
    EXPECT_EQ(one.lines[0]["event"], "scene");
}

TEST_F(CliTest, ABadScriptLineIsExitTwoWithItsLineNumber) {
    Result r = sim(plain({script("frames 1\n\ncount Nobody\ndump\n")}));
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.err.rfind("script:3: ", 0), 0u) << r.err;
    EXPECT_EQ(last(r, "fields"), nullptr) << "nothing after the bad line runs";
}

TEST_F(CliTest, StorePresetsShowInTheDump) {
    // The option may be repeated and each use adds a key. The whole store is compared, so nothing
    // else may appear in it.
    Result r = sim(plain({"--store", "runner.a=5", "--store", "runner.b=-7", script("dump\n")}));
    ASSERT_EQ(r.exit, 0) << r.err;
    const json* d = last(r, "fields");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ((*d)["store"], json::parse(R"({"runner.a":5,"runner.b":-7})"));
}

TEST_F(CliTest, BadOptionsAreExitTwo) {
    // The values sit on or just past the edges: 3000000000 exceeds the largest 32-bit signed
    // integer, 2147483647, and a frame time of 0 is refused as well as one above 1. Each row is
    // exactly an option and its value, as the loop reads only those two.
    const std::vector<std::vector<std::string>> cases = {
        {"--store", "runner.a"},      {"--store", "=5"},           {"--store", "runner.a="},
        {"--store", "runner.a=1.5"},  {"--store", "runner.a=x"},   {"--store", "runner.a=3000000000"},
        {"--dt", "0"},                {"--dt", "-0.5"},            {"--dt", "1.5"},
        {"--dt", "fast"},             {"--month", "13"},           {"--seed", "many"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0] + " " + c[1]);
        // The script itself is valid, so the option alone can cause the failure; the empty output
        // shows that the dump did not run.
        Result r = sim(plain({c[0], c[1], script("dump\n")}));
        EXPECT_EQ(r.exit, 2);
        EXPECT_NE(r.err, "");
        EXPECT_EQ(r.out, "");
    }
}

// Arguments that are wrong whatever the display: each is reported for what it is, with exit
// status 2, before the window would look for a display (there is none here).
struct ArgumentCase {
    // Becomes the last part of the test's name, so it must be unique within its group and hold
    // only letters, digits or underscores.
    const char* name;
    // The whole command line after the program's name; a row with no subcommand first asks for the
    // window.
    std::vector<std::string> args;
    const char* message;  ///< a part of what standard error must say
};

// The parameter interface is added alone, because TestWithParam brings its own Test base and would
// clash with the one from CliTest.
class BadArgument : public CliTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(BadArgument, IsReportedBeforeTheMissingDisplay) {
    Result r = standclear(GetParam().args);
    EXPECT_EQ(r.exit, 2) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // A message about the display would mean that the display was looked for before the arguments
    // were checked.
    EXPECT_EQ(r.err.find("display"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// The root folder and the executable itself serve as a folder and a file that are sure to exist,
// so these rows need nothing prepared on disk.
INSTANTIATE_TEST_SUITE_P(
    Window, BadArgument,
    ::testing::Values(
        ArgumentCase{"UnknownScene", {"--scene", "Nope"}, "no scene named \"Nope\""},
        ArgumentCase{"SceneAsAPath", {"--scene", "../scenes/ZarnoStage"}, "no scene named"},
        // Its behaviour classes exist only in the test program: the file fails its checks.
        ArgumentCase{"SceneThatFailsItsChecks", {"--scenes", STANDCLEAR_TEST_SCENE_DIR, "--scene", "runner_main"},
                     "RunnerTestProbe"},
        ArgumentCase{"MissingSceneFolder", {"--scenes", "/nonexistent"}, "no scene named \"Start\""},
        ArgumentCase{"MissingReplay", {"--replay", "missing"}, "--replay: cannot read missing"},
        ArgumentCase{"ReplayThatIsAFolder", {"--replay", "/"}, "it is a folder"},
        ArgumentCase{"RecordInAMissingFolder", {"--record", "/nonexistent/x"}, "/nonexistent does not exist"},
        ArgumentCase{"RecordOntoAFolder", {"--record", "/"}, "--record: cannot write /: it is a folder"},
        ArgumentCase{"RecordInsideAFile", {"--record", STANDCLEAR_BINARY "/x"}, "is not a folder"},
        ArgumentCase{"MissingShotsFolder", {"--shots", "/nonexistent"}, "--shots: the folder /nonexistent does not exist"},
        ArgumentCase{"ShotsFolderThatIsAFile", {"--shots", STANDCLEAR_BINARY}, "is not a folder"},
        ArgumentCase{"NegativeSeed", {"--seed", "-5"}, "--seed"}),
    [](const auto& info) { return std::string(info.param.name); });

// A seed is an unsigned 64-bit number in every subcommand.
INSTANTIATE_TEST_SUITE_P(
    Seed, BadArgument,
    ::testing::Values(ArgumentCase{"NegativeInSim", {"sim", "--seed", "-5"}, "--seed"},
                      ArgumentCase{"NegativeInDemo", {"demo", "--seed", "-1"}, "--seed"},
                      ArgumentCase{"NegativeInShot", {"shot", "--seed", "-5", "-o", "/nonexistent/x.png"}, "--seed"},
                      ArgumentCase{"WordInSim", {"sim", "--seed", "many"}, "--seed"},
                      ArgumentCase{"WithAPlusSign", {"sim", "--seed", "+5"}, "--seed"},
                      ArgumentCase{"FractionInSim", {"sim", "--seed", "1.5"}, "--seed"},
                      ArgumentCase{"OnePastTheLargest", {"sim", "--seed", "18446744073709551616"}, "--seed"},
                      ArgumentCase{"Empty", {"sim", "--seed", ""}, "--seed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, GoodWindowArgumentsWithoutADisplayReportTheDisplay) {
    // Every argument here is acceptable, so the program gets as far as the display. Status 1 sets
    // that apart from the 2 given for bad arguments.
    Result r = standclear({"--scene", "ZarnoStage", "--seed", "18446744073709551615", "--replay", script("frames 1\n"),
                           "--record", (dir_ / "run.txt").string(), "--shots", dir_.string()});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "run.txt")) << "nothing is written before the window opens";
}

TEST_F(CliTest, TheLargestSeedIsAllowed) {
    // This is 2^64 - 1, the other side of the edge from the refused 18446744073709551616.
    Result r = sim(plain({"--seed", "18446744073709551615", script("frames 1\ndump\n")}));
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(last(r, "fields"), nullptr) << r.out;
}

TEST_F(CliTest, TheLargestFrameTimeIsAllowed) {
    // One second is the top of the allowed range, where 1.5 is refused; two such frames bring the
    // time to 2.0.
    Result r = sim(plain({"--dt", "1", script("frames 2\ndump\n")}));
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ((*last(r, "fields"))["time"], 2.0);
}

TEST_F(CliTest, TheSameSeedReplaysTheSameOutput) {
    const std::string s = script("frames 30\nclick Knob\nframes 3\ndump\n");
    Result a = sim(plain({"--seed", "7", s}));
    Result b = sim(plain({"--seed", "7", s}));
    ASSERT_EQ(a.exit, 0) << a.err;
    // The raw text is compared, not the parsed lines, so key order and number formatting must
    // match as well. The check below rules out two empty outputs passing as equal.
    EXPECT_EQ(a.out, b.out);
    EXPECT_FALSE(a.out.empty());
}

TEST_F(CliTest, AScriptFromStandardInputGivesTheSameOutputAsFromAFile) {
    const std::string text = "frames 2\nclick Knob\nframes 1\nstore runner.k 3\ndump\n";
    Result fromFile = sim(plain({script(text)}));
    // A dash and no script argument at all both mean standard input; the file run is the reference
    // for the two.
    Result fromDash = sim(plain({"-"}), text);
    Result fromNothing = sim(plain(), text);
    ASSERT_EQ(fromFile.exit, 0) << fromFile.err;
    EXPECT_EQ(fromDash.exit, 0) << fromDash.err;
    EXPECT_EQ(fromFile.out, fromDash.out);
    EXPECT_EQ(fromFile.out, fromNothing.out);
    EXPECT_NE(last(fromFile, "fields"), nullptr);
}

TEST_F(CliTest, AStoreFileInTheDataFolderIsRead) {
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    // The preset changes one key from 12 to 13 and leaves the other at -3, so the test can tell
    // merging into the stored values from replacing them all.
    writeFile(data / "settings.json", R"({"runner.saved": 12, "runner.other": -3})");
    Result r = sim(plain({"--data-dir", data.string(), "--store", "runner.saved=13", script("dump\n")}));
    ASSERT_EQ(r.exit, 0) << r.err;
    const json* d = last(r, "fields");
    ASSERT_NE(d, nullptr);
    // The file is read first; a preset given on the command line wins over it.
    EXPECT_EQ((*d)["store"], json::parse(R"({"runner.other":-3,"runner.saved":13})"));
}

TEST_F(CliTest, ACorruptStoreFileIsKeptAsideAndTheRunGoesOnFromDefaults) {
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    // Cut off after a complete pair: the 12 could be read, yet the run must start from an empty
    // store and not from part of the file.
    const std::string broken = "{\"runner.saved\": 12,";
    writeFile(data / "settings.json", broken);
    Result r = sim(plain({"--data-dir", data.string(), script("frames 1\ndump\n")}));
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_FALSE(r.lines.empty());
    // The notice is the very first line, ahead of the scene event, because the store is read
    // before the scene starts.
    EXPECT_EQ(r.lines[0]["event"], "log") << r.out;
    EXPECT_EQ(r.lines[0]["frame"], 0);
    EXPECT_NE(r.lines[0].value("line", "").find("settings.json"), std::string::npos) << r.out;
    const json* d = last(r, "fields");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ((*d)["store"], json::object());

    std::vector<fs::path> aside;
    // Only the start of the name is fixed here, so whatever follows "corrupt" is accepted. Exactly
    // one such file must exist, with the broken text unchanged.
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().rfind("settings.json.corrupt", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), broken);
}

// Without a display the demo tells the run station by station; --events adds the events.
TEST_F(CliTest, TheHeadlessDemoSummarisesTheRunAndPrintsEventsOnlyWhenAsked) {
    // The preset selects the timetable that the heading must name. The output is plain text, so it
    // is split into lines here instead of being parsed as JSON.
    Result plain = standclear({"demo", "--store", "dia=1"}, "", false);
    ASSERT_EQ(plain.exit, 0) << plain.err;
    std::vector<std::string> lines;
    std::istringstream in(plain.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 7u) << plain.out;  // a heading, five stations, the result
    EXPECT_NE(lines[0].find("timetable 1"), std::string::npos) << lines[0];
    const char* names[] = {"Kinzaiki", "Huruhashi", "Zarno", "Shinuma", "Kutikawa"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(lines[static_cast<std::size_t>(i + 1)]);
        // The heading takes index 0, so station i + 1 is found at index i + 1.
        const std::string& l = lines[static_cast<std::size_t>(i + 1)];
        EXPECT_EQ(l.rfind("station " + std::to_string(i + 1), 0), 0u);
        EXPECT_NE(l.find(names[i]), std::string::npos);
        EXPECT_NE(l.find("arrived"), std::string::npos);
        EXPECT_NE(l.find("points"), std::string::npos);
    }
    // Index 4 is the fourth station, Shinuma; the boarding figure is required only there.
    EXPECT_NE(lines[4].find("boarded"), std::string::npos);
    EXPECT_EQ(lines[6].rfind("result: run cleared", 0), 0u) << lines[6];
    EXPECT_EQ(plain.out.find("{\"frame\""), std::string::npos) << "no events unless asked";

    Result events = standclear({"demo", "--store", "dia=1", "--events", "score"}, "", false);
    ASSERT_EQ(events.exit, 0) << events.err;
    int scoreLines = 0;
    std::istringstream ein(events.out);
    std::string lastLine;
    for (std::string line; std::getline(ein, line);) {
        // Events and summary text share standard output in this run, so a line that does not parse
        // is taken as summary and skipped, not reported as a failure.
        json j = json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.is_object()) {
            EXPECT_EQ(j.value("event", "score"), "score") << line;
            ++scoreLines;
        }
        // Kept for each line, JSON or not, so it ends up as the closing result line. Neither run
        // is given a seed, so that line must come out the same without one.
        lastLine = line;
    }
    // Guards against a run that prints hardly any events, in which the check on their kind would
    // prove little.
    EXPECT_GT(scoreLines, 10);
    EXPECT_EQ(lastLine, lines.back()) << "the same run, the same result";
}

}  // namespace
