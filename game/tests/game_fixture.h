// A small world for game tests: an engine over a temporary scene folder, every game class
// registered, the run state back at its process-start values, every event recorded.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/register_all.h"
#include "platform/api.h"
#include "platform/reflection.h"

namespace game::testing {

/// Every event as a kind and its fields as JSON.
class EventLog : public platform::EventSink {
public:
    struct Entry {
        std::uint64_t frame;
        std::string kind;
        nlohmann::json fields;
    };
    std::vector<Entry> entries;

    void event(std::string_view kind, std::span<const platform::EventField> fields) override {
        Entry e{platform::Engine::current() ? platform::Engine::current()->frame() : 0, std::string(kind),
                nlohmann::json::object()};
        for (const auto& f : fields) {
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::nullptr_t>) e.fields[std::string(f.key)] = nullptr;
                    else if constexpr (std::is_same_v<T, std::string_view>) e.fields[std::string(f.key)] = std::string(v);
                    else if constexpr (std::is_same_v<T, platform::Vec3>) e.fields[std::string(f.key)] = {v.x, v.y, v.z};
                    else e.fields[std::string(f.key)] = v;
                },
                f.value);
        }
        entries.push_back(std::move(e));
    }

    std::vector<Entry> of(std::string_view kind) const {
        std::vector<Entry> out;
        for (const auto& e : entries)
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    /// Log lines, in order.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& e : of("log")) out.push_back(e.fields["line"]);
        return out;
    }
    /// Clips played, in order.
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        for (const auto& e : of("sound"))
            if (e.fields["op"] == "play") out.push_back(e.fields["clip"]);
        return out;
    }
    void clear() { entries.clear(); }
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from the run state the process starts with.
        game::restoreProcessStartRunState();
        dir_ = std::filesystem::temp_directory_path() /
               ("standclear-game-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine_ = std::make_unique<platform::Engine>(platform::Engine::Options{dir_, seed()});
        engine_->addSink(&events);
    }
    void TearDown() override {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    virtual std::uint64_t seed() const { return 1; }

    /// Writes `json` as scene `name` and loads it; fails the test if it does not load. An
    /// engine reads a scene file once: a second load of the same name reuses the first text.
    void load(const std::string& json, const std::string& name = "ZarnoStage") {
        std::ofstream(dir_ / (name + ".json")) << json;
        std::string error = engine_->loadNow(name);
        ASSERT_EQ(error, "");
    }
    /// Loads a scene of the repository's scenes/ folder (the others come along, so the
    /// scenes it loads exist too).
    void loadRepoScene(const std::string& name) {
        for (const auto& f : std::filesystem::directory_iterator(STANDCLEAR_SCENE_DIR))
            if (f.path().extension() == ".json")
                std::filesystem::copy_file(f.path(), dir_ / f.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        std::string error = engine_->loadNow(name);
        ASSERT_EQ(error, "");
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine_->runFrame(dt);
    }
    /// First live object of that name (shown or not).
    platform::ObjectRef object(std::string_view name) {
        if (const auto* list = engine_->world().named(name))
            for (auto* o : *list)
                if (!o->destroyed()) return platform::ObjectRef(o);
        ADD_FAILURE() << "no object named " << name;
        return {};
    }
    template <class T>
    T* on(std::string_view name) {
        T* b = object(name).template behaviour<T>();
        EXPECT_NE(b, nullptr) << name << " carries no such behaviour";
        return b;
    }
    /// Live instances of a behaviour class.
    template <class T>
    int count() {
        int n = 0;
        for (auto* b : engine_->world().behaviours())
            if (dynamic_cast<T*>(b) && !b->gameObject().get()->destroyed()) ++n;
        return n;
    }
    void click(std::string_view name, platform::InputKind kind = platform::InputKind::Click) {
        engine_->queueInput(object(name), kind);
    }
    platform::SettingsStore& store() { return engine_->store(); }

    std::filesystem::path dir_;
    std::unique_ptr<platform::Engine> engine_;
    EventLog events;
};

}  // namespace game::testing
