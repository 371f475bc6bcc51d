// A small station for passenger tests: the score object, the platform, door volumes and passengers.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "game/tests/game_fixture.h"
#include "passengers/Human1.h"
#include "passengers/Human2.h"
#include "platform/components.h"

namespace game::testing {

/// Scene data of one stop. Walking moves a passenger 1.5 units a second along its own
/// forward axis, running 3; boarding passengers face +z, alighting ones -z.
class PassengerScene {
public:
    explicit PassengerScene(float homeX = -30.0f) {
        scene_ = {
            {"scene", "ZarnoStage"},
            {"animators",
             {{"passenger",
               {{"states", {{"idle", 0}, {"walk", 1.5}, {"run", 3.0}}},
                {"flags", {"isrun", "iswalk", "walktorun", "runtowalk"}},
                {"initial", "idle"},
                {"transitions",
                 nlohmann::json::array({
                     {{"from", "idle"}, {"to", "walk"}, {"when", {{"iswalk", true}}}},
                     {{"from", "idle"}, {"to", "run"}, {"when", {{"isrun", true}}}},
                     {{"from", "walk"}, {"to", "run"}, {"when", {{"walktorun", true}}}},
                     {{"from", "run"}, {"to", "walk"}, {"when", {{"runtowalk", true}}}},
                     {{"from", "walk"}, {"to", "idle"}, {"when", {{"isrun", false}, {"iswalk", false}}}},
                     {{"from", "run"}, {"to", "idle"}, {"when", {{"isrun", false}, {"iswalk", false}}}},
                 })}}}}},
            {"objects",
             nlohmann::json::array({
                 {{"name", "ScoreText"}, {"label", {{"text", ""}}}},
                 {{"name", "RateText"}, {"label", {{"text", ""}}}},
                 {{"name", "KikenNotice"}, {"shown", false}},
                 {{"name", "scoreLabel"},
                  {"behaviours",
                   {{{"class", "PointController"},
                     {"fields", {{"scoreLabel", "ScoreText"}, {"jyousyaritu", "RateText"}, {"Kiken", "KikenNotice"}}}}}}},
                 {{"name", "Home"}, {"position", {homeX, 0, 0}}},
             })},
        };
    }

    /// A boarding passenger standing at (x, 0, z).
    PassengerScene& boarder(const std::string& name, float x, float z, bool shown = true) {
        return add(passenger(name, "Human1", x, z, 0, shown));
    }
    /// An alighting passenger standing at (x, 0, z), facing out of the car.
    PassengerScene& alighter(const std::string& name, float x, float z, bool shown = true) {
        return add(passenger(name, "Human2", x, z, 180, shown));
    }
    /// A boarding passenger standing on the platform, at a position relative to it.
    PassengerScene& boarderOnPlatform(const std::string& name, float localX, float localZ) {
        for (auto& o : scene_["objects"])
            if (o["name"] == "Home") o["children"].push_back(passenger(name, "Human1", localX, localZ, 0, true));
        return *this;
    }
    /// A trigger volume across the track at z, 0.4 deep.
    PassengerScene& volume(const std::string& name, const std::string& tag, float x, float z) {
        return add({{"name", name},
                    {"tag", tag},
                    {"position", {x, 0, z}},
                    {"collider", {{"size", {1.0, 2.0, 0.4}}, {"trigger", true}}}});
    }
    PassengerScene& homePosition(float x, float z) {
        for (auto& o : scene_["objects"])
            if (o["name"] == "Home") o["position"] = {x, 0, z};
        return *this;
    }

    std::string json() const { return scene_.dump(); }

private:
    static nlohmann::json passenger(const std::string& name, const std::string& cls, float x, float z, float yaw,
                                    bool shown) {
        return {{"name", name},
                {"shown", shown},
                {"position", {x, 0, z}},
                {"rotation", {0, yaw, 0}},
                {"collider", {{"size", {0.5, 1.8, 0.5}}, {"center", {0, 0.9, 0}}, {"trigger", true}}},
                {"body", true},
                {"animator", {{"controller", "passenger"}}},
                {"behaviours", {{{"class", cls}}}}};
    }
    PassengerScene& add(nlohmann::json object) {
        scene_["objects"].push_back(std::move(object));
        return *this;
    }

    nlohmann::json scene_;
};

/// Frames of 0.02 s: one fixed step, so one round of contacts, per frame.
constexpr float kStep = 0.02f;

/// Fixture helpers shared by the passenger suites.
class PassengerTest : public GameTest {
protected:
    void step(int n = 1) { frames(n, kStep); }
    /// A new engine and run state, for the next row of a table.
    void fresh() {
        TearDown();
        events.clear();
        SetUp();
    }
    /// The score operations called so far, in order.
    std::vector<std::string> scoreOps() {
        std::vector<std::string> out;
        for (const auto& e : events.of("score")) out.push_back(e.fields["op"]);
        return out;
    }
    bool gone(std::string_view name) {
        if (const auto* list = engine_->world().named(name))
            for (auto* o : *list)
                if (!o->destroyed()) return false;
        return true;
    }
    std::string_view state(std::string_view name) {
        const platform::Animator* a = object(name).animator();
        return a ? a->stateName() : std::string_view("(no animator)");
    }
    bool flag(std::string_view name, std::string_view f) {
        const platform::Animator* a = object(name).animator();
        return a && a->getBool(f);
    }
    /// Whether a boarding passenger is held at the platform door.
    bool held(std::string_view name) {
        const Human1* h = object(name).behaviour<Human1>();
        return h && h->stop;
    }
    float z(std::string_view name) { return object(name).position().z; }
    std::string scoreText() { return std::string(object("ScoreText").label()->text); }
};

}  // namespace game::testing
