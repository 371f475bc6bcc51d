// Shared fixture of the engine-layer tests: an engine over a temporary scene folder, a
// behaviour that writes every callback it gets to one log, and an event recorder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/api.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace sctest {

/// Every callback of every Recorder, in the order they ran, as "<object>:<callback>".
inline std::vector<std::string>& callLog() {
    static std::vector<std::string> log;
    return log;
}

/// Records each callback it gets. Tests make it act by adding an action for
/// "<object>:<callback>"; the action runs right after the entry is logged.
class Recorder : public platform::Behaviour {
public:
    using Action = std::function<void(Recorder&)>;

    std::int32_t value = 0;          ///< scene-set
    std::int32_t counter = 0;        ///< working; each handler call adds one
    platform::ObjectRef link;        ///< scene-set reference
    platform::ObjectRef link2;       ///< scene-set reference
    static inline std::int32_t shared = 0;  ///< class-level
    static inline bool sharedFlag = false;  ///< class-level

    static std::multimap<std::string, Action>& actions() {
        static std::multimap<std::string, Action> a;
        return a;
    }
    static void on(const std::string& entry, Action action) { actions().emplace(entry, std::move(action)); }

    static void describe(platform::ClassBuilder<Recorder>& b) {
        b.field("value", &Recorder::value)
            .working("counter", &Recorder::counter)
            .field("link", &Recorder::link)
            .field("link2", &Recorder::link2)
            .shared("shared", &Recorder::shared)
            .shared("sharedFlag", &Recorder::sharedFlag)
            .handler("ping", &Recorder::ping)
            .handler("pong", &Recorder::pong);
    }

    void onCreate() override { note("create"); }
    void onShow() override { note("show"); }
    void onHide() override { note("hide"); }
    void onStart() override { note("start"); }
    void onFrame() override { note("frame"); }
    void onFixedStep() override { note("fixed"); }
    void onTriggerEnter(const platform::Contact& c) override { note("enter " + std::string(c.tag)); }
    void onTriggerStay(const platform::Contact& c) override { note("stay " + std::string(c.tag)); }
    void onTriggerLeave(const platform::Contact& c) override { note("leave " + std::string(c.tag)); }
    void onCollision(const platform::Contact& c) override { note("hit " + std::string(c.tag)); }
    void onCollision2D(const platform::Contact& c) override { note("hit2d " + std::string(c.tag)); }

    void ping() {
        ++counter;
        note("ping");
    }
    void pong() {
        ++counter;
        note("pong");
    }

    void note(const std::string& what) {
        std::string entry = std::string(gameObject().name()) + ":" + what;
        callLog().push_back(entry);
        auto [from, to] = actions().equal_range(entry);
        std::vector<Action> run;
        for (auto it = from; it != to; ++it) run.push_back(it->second);
        for (auto& a : run) a(*this);
    }
};

inline constexpr const char* kRecorder = "SupportRecorder";

inline void registerSupportClasses() { platform::Registry::global().add<Recorder>(kRecorder); }

/// A scene object carrying a Recorder: {"name": NAME, "behaviours": [...], MORE}.
inline std::string recorded(const std::string& name, const std::string& more = "", const std::string& fields = "{}") {
    std::string o = R"({"name": ")" + name + R"(", "behaviours": [{"class": "SupportRecorder", "fields": )" + fields + "}]";
    if (!more.empty()) o += ", " + more;
    return o + "}";
}

/// A scene file of the given objects, joined into its "objects" list.
inline std::string sceneOf(std::initializer_list<std::string> objects, const std::string& more = "") {
    std::string s = R"({"objects": [)";
    bool first = true;
    for (const auto& o : objects) {
        if (!first) s += ", ";
        s += o;
        first = false;
    }
    s += "]";
    if (!more.empty()) s += ", " + more;
    return s + "}";
}

/// One event as a sink saw it; values turned into text ("true", "3", "name").
struct RecordedEvent {
    std::string kind;
    std::map<std::string, std::string> fields;
};

class EventLog : public platform::EventSink {
public:
    std::vector<RecordedEvent> events;

    void event(std::string_view kind, std::span<const platform::EventField> fields) override {
        RecordedEvent e{std::string(kind), {}};
        for (const auto& f : fields) e.fields[std::string(f.key)] = text(f.value);
        events.push_back(std::move(e));
    }

    std::vector<RecordedEvent> ofKind(std::string_view kind) const {
        std::vector<RecordedEvent> out;
        for (const auto& e : events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        for (const auto& e : ofKind("log")) out.push_back(e.fields.at("line"));
        return out;
    }
    /// Whether some log line contains every one of the given pieces.
    bool logged(std::initializer_list<std::string_view> pieces) const {
        for (const auto& line : logLines()) {
            bool all = true;
            for (auto p : pieces) all = all && line.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

private:
    static std::string text(const platform::EventValue& v) {
        return std::visit(
            [](const auto& x) -> std::string {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::nullptr_t>) return "null";
                else if constexpr (std::is_same_v<T, bool>) return x ? "true" : "false";
                else if constexpr (std::is_same_v<T, std::string_view>) return std::string(x);
                else if constexpr (std::is_arithmetic_v<T>) {
                    std::ostringstream s;
                    s << x;
                    return s.str();
                } else {
                    std::ostringstream s;
                    s << "(" << x.x << ", " << x.y << ", " << x.z << ")";
                    return s.str();
                }
            },
            v);
    }
};

/// An engine over a fresh scene folder, with the recorder registered and events collected.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerSupportClasses();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = std::filesystem::temp_directory_path() / ("standclear-engine-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        callLog().clear();
        Recorder::actions().clear();
        Recorder::shared = 0;
        Recorder::sharedFlag = false;
        makeEngine(1);
    }

    void TearDown() override {
        engine_.reset();
        callLog().clear();
        Recorder::actions().clear();
        std::filesystem::remove_all(dir_);
    }

    void makeEngine(std::uint64_t seed) {
        engine_.reset();
        engine_ = std::make_unique<platform::Engine>(platform::Engine::Options{dir_, seed});
        engine_->addSink(&events_);
    }

    /// Writes NAME.json. A scene file is read once per engine, so write before loading.
    void writeScene(const std::string& name, const std::string& json) {
        std::ofstream(dir_ / (name + ".json"), std::ios::binary) << json;
    }

    /// Writes the scene and loads it now; fails the test if it does not load.
    void load(const std::string& name, const std::string& json) {
        writeScene(name, json);
        std::string error = engine_->loadNow(name);
        if (!error.empty()) {
            ADD_FAILURE() << "scene " << name << " did not load: " << error;
            throw std::runtime_error("scene did not load");  // ends the test here
        }
    }

    void frame(float dt = 1.0f / 60.0f) { engine_->runFrame(dt); }

    /// The log so far without the callbacks named in `skip`, and clears it.
    std::vector<std::string> takeLog(std::initializer_list<std::string_view> skip = {"fixed"}) {
        std::vector<std::string> out;
        for (auto& e : callLog()) {
            std::string_view callback = std::string_view(e).substr(e.find(':') + 1);
            if (std::find(skip.begin(), skip.end(), callback) == skip.end()) out.push_back(e);
        }
        callLog().clear();
        return out;
    }

    /// How many entries equal `entry`, and clears the log.
    int takeCount(const std::string& entry) {
        int n = static_cast<int>(std::count(callLog().begin(), callLog().end(), entry));
        callLog().clear();
        return n;
    }

    platform::ObjectRef find(std::string_view name) { return platform::findObject(name); }
    Recorder* recorder(platform::ObjectRef ref) { return ref.behaviour<Recorder>(); }

    platform::Engine& engine() { return *engine_; }

    std::filesystem::path dir_;
    EventLog events_;  // outlives the engine that tells it
    std::unique_ptr<platform::Engine> engine_;
};

}  // namespace sctest
