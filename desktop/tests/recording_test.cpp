// What the window records is a sim script that replays the same run headless.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "desktop/recording.h"
#include "game/register_all.h"
#include "platform/api.h"
#include "platform/reflection.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

void resetRunState() { game::restoreProcessStartRunState(); }

/// The last dump line of a run's output.
nlohmann::json lastDump(const std::string& out) {
    nlohmann::json last;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("fields")) last = j;
    }
    return last;
}

TEST(Recording, ARecordedSessionReplaysHeadlessToTheSameState) {
    auto file = std::filesystem::temp_directory_path() / ("standclear-recording-" + std::to_string(::getpid()) + ".txt");
    nlohmann::json played;
    {
        // A player's session: settings chosen, doors worked, buzzer pressed, at their frames.
        resetRunState();
        platform::Engine engine({STANDCLEAR_SCENE_DIR, 42});
        engine.device().month = 7;
        engine.store().set("dia", 2);
        engine.store().set("train", 3);
        std::ostringstream out, err;
        sim::Runner runner(engine, out, err);
        runner.setEventFilter({"(none)"});
        desktop::Recorder recorder(file, 42, engine, "ZarnoStage");
        ASSERT_TRUE(recorder.ok());
        ASSERT_TRUE(runner.start("ZarnoStage"));
        auto press = [&](const char* name, platform::InputKind kind) {
            platform::GameObject* o = engine.world().find(name);
            ASSERT_NE(o, nullptr) << name;
            engine.queueInput(platform::ObjectRef(o), kind);
            recorder.input(engine.frame(), kind, name);
        };
        auto run = [&](int n) {
            for (int i = 0; i < n; ++i) engine.runFrame(kDt);
        };
        run(90);
        press("OpenButton", platform::InputKind::Click);
        run(60 * 12);
        press("SokushinButton", platform::InputKind::Down);
        run(30);
        press("SokushinButton", platform::InputKind::Up);
        run(60 * 3);
        press("CloseButton", platform::InputKind::Click);
        run(60 * 6);
        press("BuzzerButton", platform::InputKind::Click);
        run(60 * 5);
        recorder.finish(engine.frame());
        ASSERT_EQ(runner.execute("dump"), "");
        played = lastDump(out.str());
    }
    // The script alone, headless, from the default scene.
    resetRunState();
    sim::Options options;
    options.sceneDir = STANDCLEAR_SCENE_DIR;
    options.seed = 1;  // the script sets its own seed
    options.events = {"(none)"};
    std::ifstream script(file);
    std::ostringstream out, err;
    ASSERT_EQ(sim::runSession(options, &script, {}, out, err), sim::ExitOk) << err.str();
    nlohmann::json replayed = lastDump(out.str());
    ASSERT_FALSE(played.is_null());
    ASSERT_FALSE(replayed.is_null());
    EXPECT_EQ(replayed["frame"], played["frame"]);
    EXPECT_EQ(replayed["fields"], played["fields"]);
    EXPECT_EQ(replayed["store"], played["store"]);
    EXPECT_GT(played["fields"]["PointController.konzatsu"].get<int>(), 0);

    // The window's replay, frame by frame as the window runs it: it stops where the
    // script ends (no frame past it) in the same state, and counts its progress.
    resetRunState();
    {
        platform::Engine engine({STANDCLEAR_SCENE_DIR, 1});
        std::ostringstream wout, werr;
        sim::Runner runner(engine, wout, werr);
        runner.setEventFilter({"(none)"});
        desktop::Replay replay(runner);
        std::string error;
        ASSERT_TRUE(replay.open(file, error)) << error;
        EXPECT_EQ(replay.totalFrames(), played["frame"].get<std::uint64_t>());
        std::uint64_t halfway = 0;
        for (int guard = 0; guard < 100000; ++guard) {
            std::uint64_t before = replay.framesDone();
            ASSERT_EQ(replay.beforeFrame(), "");
            if (replay.done() && replay.framesDone() == before) break;
            engine.runFrame(kDt);
            if (engine.frame() == replay.totalFrames() / 2) halfway = replay.framesDone();
        }
        EXPECT_EQ(halfway, replay.totalFrames() / 2);
        EXPECT_EQ(replay.framesDone(), replay.totalFrames());
        nlohmann::json windowed = lastDump(wout.str());
        ASSERT_FALSE(windowed.is_null()) << werr.str();
        EXPECT_EQ(windowed["frame"], played["frame"]);
        EXPECT_EQ(windowed["fields"], played["fields"]);
        EXPECT_EQ(windowed["store"], played["store"]);
    }
    std::filesystem::remove(file);
}

TEST(Replay, AFileThatFailsToReadIsRefusedNotPlayedAsEmpty) {
    platform::Engine engine({STANDCLEAR_SCENE_DIR, 1});
    std::ostringstream out, err;
    sim::Runner runner(engine, out, err);
    desktop::Replay replay(runner);
    std::string error;
    // It opens, but the kernel refuses to read a process's memory from its start.
    EXPECT_FALSE(replay.open("/proc/self/mem", error));
    EXPECT_NE(error.find("/proc/self/mem"), std::string::npos) << error;
}

}  // namespace
