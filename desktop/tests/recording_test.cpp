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

void resetRunState() {
    static const auto start = [] {
        game::registerAllBehaviours();
        std::vector<std::pair<const platform::FieldInfo*, platform::Value>> s;
        for (const auto& cls : platform::Registry::global().all())
            for (const auto& f : cls->fields)
                if (f.role == platform::FieldRole::Shared) s.emplace_back(&f, f.read(nullptr));
        return s;
    }();
    for (const auto& [field, value] : start) field->write(nullptr, value);
}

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
    std::filesystem::remove(file);
}

}  // namespace
