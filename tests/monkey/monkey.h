// Monkey play and the invariants every frame must keep: random presses of whatever a player
// could touch, through the window's own input doors, with the world checked after each frame.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "desktop/input.h"
#include "desktop/renderer.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace monkey {

/// Presses at random, before each frame, what a player's fingers could reach: a shown,
/// uncovered button (a click, or a press held for a while), a random point of the screen
/// (which is how an ad's close button gets hit), or a joystick pushed somewhere.
class Monkey {
public:
    Monkey(platform::Engine& engine, std::uint64_t seed) : engine_(engine), chance_(seed) {}

    void beforeFrame() {
        // Held controls are let go after a while, as a finger lifts; a release always reaches the game.
        for (std::size_t i = 0; i < held_.size();) {
            if (roll(0.05)) {
                if (platform::GameObject* o = held_[i].get()) engine_.queueInput(platform::ObjectRef(o), platform::InputKind::Up);
                held_[i] = held_.back();
                held_.pop_back();
            } else {
                ++i;
            }
        }
        if (!roll(0.25)) return;  // a player does not touch the screen every frame
        const double what = uniform(0, 1);
        if (what < 0.2) {
            // Anywhere on the screen: most touches hit nothing; one on an ad's close button closes it.
            const float x = static_cast<float>(uniform(0, desktop::kCanvasWidth));
            const float y = static_cast<float>(uniform(0, desktop::kCanvasHeight));
            if (platform::GameObject* b = desktop::pressPointer(engine_, x, y)) press(b);
            return;
        }
        if (!desktop::gameInputOpen(engine_)) return;  // an ad covers the buttons
        if (what < 0.3) {
            pushJoystick();
            return;
        }
        const std::vector<platform::GameObject*> buttons = desktop::pressableButtons(engine_.world());
        if (buttons.empty()) return;
        press(buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(chance_)]);
    }

    std::uint64_t presses() const { return presses_; }

private:
    void press(platform::GameObject* button) {
        ++presses_;
        const platform::ObjectRef ref(button);
        if (roll(0.2)) {
            engine_.queueInput(ref, platform::InputKind::Down);
            held_.push_back(ref);
        } else {
            engine_.queueInput(ref, platform::InputKind::Click);
        }
    }

    void pushJoystick() {
        std::vector<platform::GameObject*> sticks;
        for (platform::GameObject* o : engine_.world().objects())
            if (o->joystick && o->shownInHierarchy()) sticks.push_back(o);
        if (sticks.empty()) return;
        platform::Joystick& j = *sticks[std::uniform_int_distribution<std::size_t>(0, sticks.size() - 1)(chance_)]->joystick;
        const bool centre = roll(0.3);
        j.horizontal = centre ? 0.0f : static_cast<float>(uniform(-1, 1));
        j.vertical = centre ? 0.0f : static_cast<float>(uniform(-1, 1));
    }

    bool roll(double p) { return uniform(0, 1) < p; }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(chance_); }

    platform::Engine& engine_;
    std::mt19937_64 chance_;
    std::vector<platform::ObjectRef> held_;
    std::uint64_t presses_ = 0;
};

/// What must hold after every frame, whatever was pressed. check() returns the first
/// broken rule, or an empty string. It listens to the engine for the score's changes.
class Invariants : public platform::EventSink {
public:
    explicit Invariants(platform::Engine& engine) : engine_(engine) {
        engine_.addSink(this);
        for (const auto& cls : platform::Registry::global().all()) {
            StationFlags s{cls.get(), {}};
            for (int n = 1;; ++n) {
                const platform::FieldInfo* f = cls->field("Station" + std::to_string(n));
                if (!f || f->role != platform::FieldRole::Shared || f->kind != platform::FieldKind::Bool) break;
                s.flags.push_back(static_cast<const bool*>(f->sharedAddress));
            }
            if (s.flags.size() >= 2) stations_.push_back(std::move(s));
        }
        pointController_ = platform::Registry::global().find("PointController");
        if (pointController_) {
            const platform::FieldInfo* f = pointController_->field("score");
            score_ = f ? static_cast<const std::int32_t*>(f->sharedAddress) : nullptr;
        }
    }
    ~Invariants() override { engine_.removeSink(this); }
    Invariants(const Invariants&) = delete;
    Invariants& operator=(const Invariants&) = delete;

    void event(std::string_view kind, std::span<const platform::EventField> fields) override {
        if (kind == "scene") {
            unlabelled_ = 0;
            return;
        }
        if (kind != "score") return;
        std::string_view op;
        std::int64_t delta = 0;
        for (const auto& f : fields) {
            if (f.key == "op") op = std::get<std::string_view>(f.value);
            if (f.key == "delta") delta = std::get<std::int64_t>(f.value);
        }
        // A boarding passenger's point while the car is comfortable leaves the label as it
        // was (a quirk the game keeps); the next labelled change shows the whole score.
        if (op == "addhuman") unlabelled_ += delta;
        else if (op != "reducehuman" && op != "ReduceScore4") unlabelled_ = 0;
    }

    std::string check() {
        if (std::string e = checkStations(); !e.empty()) return e;
        if (std::string e = checkScoreLabel(); !e.empty()) return e;
        if (std::string e = checkObjects(); !e.empty()) return e;
        return {};
    }

    std::size_t mostLive() const { return mostLive_; }

private:
    struct StationFlags {
        const platform::ClassInfo* cls;
        std::vector<const bool*> flags;
    };

    // A run controller that has started keeps exactly one station flag of its class set.
    std::string checkStations() const {
        for (const StationFlags& s : stations_) {
            bool running = false;
            for (platform::Behaviour* b : engine_.world().behaviours())
                running = running || (&b->classInfo() == s.cls && b->started() && !b->gameObject().get()->destroyed());
            if (!running) continue;
            int set = 0;
            for (const bool* f : s.flags) set += *f ? 1 : 0;
            if (set != 1) return s.cls->name + ": " + std::to_string(set) + " station flags set, not exactly one";
        }
        return {};
    }

    std::string checkScoreLabel() const {
        if (!pointController_ || !score_) return {};
        platform::GameObject* holder = engine_.world().find("scoreLabel");
        if (!holder || !holder->label) return {};
        platform::Behaviour* b = holder->behaviourOf(*pointController_);
        if (!b || !b->started()) return {};
        const std::string& text = holder->label->text;
        const std::int64_t want = std::int64_t{*score_} - unlabelled_;
        const std::string number = std::to_string(want);
        if (text != number + " Point" && text != number + "Point")
            return "the score label reads \"" + text + "\" while the score is " + std::to_string(*score_) +
                   (unlabelled_ ? " (" + std::to_string(unlabelled_) + " of it not yet shown)" : "");
        return {};
    }

    std::string checkObjects() {
        platform::World& world = engine_.world();
        const std::size_t live = world.liveCount();
        mostLive_ = std::max(mostLive_, live);
        if (live > platform::World::kMaxLiveObjects)
            return std::to_string(live) + " live objects, past the bound of " +
                   std::to_string(platform::World::kMaxLiveObjects);
        for (platform::GameObject* o : world.objects()) {
            if (o->destroyed()) return "\"" + o->name + "\" is still in the world after the frame that destroyed it";
            if (world.resolve(o->ref()) != o) return "\"" + o->name + "\" does not resolve through its own handle";
            const platform::Vec3 p = o->worldPosition();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || std::abs(p.x) > kFar ||
                std::abs(p.y) > kFar || std::abs(p.z) > kFar)
                return "\"" + o->name + "\" is out of bounds at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                       ", " + std::to_string(p.z) + ")";
            if (o->parent() && o->parent()->destroyed()) return "\"" + o->name + "\" hangs under a destroyed parent";
            for (platform::GameObject* c : o->children())
                if (c->destroyed() || c->parent() != o) return "\"" + o->name + "\" keeps a destroyed or foreign child";
            if (o->button)
                for (const auto* list : {&o->button->onClick, &o->button->onDown, &o->button->onUp})
                    for (const platform::ButtonListener& l : *list)
                        if (const platform::GameObject* t = l.target.get(); t && t->destroyed())
                            return "button \"" + o->name + "\" still calls destroyed \"" + t->name + "\"";
        }
        for (platform::Behaviour* b : world.behaviours()) {
            const platform::GameObject* own = b->gameObject().get();
            if (!own || own->destroyed()) return b->classInfo().name + " outlives its object";
            for (std::uint16_t i : b->classInfo().referenceFields) {
                const platform::FieldInfo& f = b->classInfo().fields[i];
                const platform::Value v = f.read(b);
                const platform::GameObject* t = std::get<platform::ObjectRef>(v).get();
                if (t && t->destroyed())
                    return b->classInfo().name + "." + f.name + " on \"" + own->name + "\" still refers to destroyed \"" +
                           t->name + "\"";
            }
        }
        for (const auto* list : {&world.frameList(), &world.fixedList()})
            for (const platform::Behaviour* b : *list)
                if (b->gameObject().get() == nullptr) return b->classInfo().name + " is still stepped after its object went";
        return {};
    }

    static constexpr float kFar = 1e6f;  ///< no scene object goes further than this from the origin

    platform::Engine& engine_;
    std::vector<StationFlags> stations_;
    const platform::ClassInfo* pointController_ = nullptr;
    const std::int32_t* score_ = nullptr;
    std::int64_t unlabelled_ = 0;
    std::size_t mostLive_ = 0;
};

/// The process's resident memory in kB (from /proc), 0 where it cannot be read.
inline long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * 4;  // 4 kB pages on the machines this runs on
}

/// How many frames a test runs: the environment variable's value when it is set, else the default.
inline std::uint64_t framesFromEnvironment(const char* variable, std::uint64_t fallback) {
    const char* v = std::getenv(variable);
    if (!v || !*v) return fallback;
    return std::strtoull(v, nullptr, 10);
}

}  // namespace monkey
