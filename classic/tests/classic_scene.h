// A small classic stage for tests: a controller with its sceneries, trains, displays and
// passengers as plain objects, the score object, and optionally the door switch, a
// signal and the clock.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/tests/game_fixture.h"

namespace game::testing {

/// Builds the scene; every object a controller field names is an object of that name.
class ClassicScene {
public:
    explicit ClassicScene(std::string controller) : controller_(std::move(controller)) {
        const bool five = controller_ == "Main2";
        stations_ = five ? 5 : 4;
        scene_ = {{"assets", {{"clips", {{"buzz", {{"length", 1.0}}}, {"chime", {{"length", 1.0}}}, {"air", {{"length", 1.0}}}}}}},
                  {"objects", nlohmann::json::array()}};
        add({{"name", "scoreLabel"},
             {"behaviours", {{{"class", "PointController"}, {"fields", nlohmann::json::object()}}}}});
        nlohmann::json fields = {{"sound1", "buzz"}, {"sound2", "chime"}, {"Pointobj", "scoreLabel"}};
        auto own = [&](const std::string& name, bool shown = true) {
            add({{"name", name}, {"shown", shown}});
            fields[name] = name;
        };
        for (int i = 1; i <= stations_; ++i) own("Back1" + std::to_string(i));
        own("Back2");
        for (int i = 1; i <= stations_; ++i) own("train" + std::to_string(i));
        own("ClearObj");
        own("dummyBuzz");
        if (five) {
            own("Cam1");
            own("Cam2");
            own("Housou02");
            own("Housou03");
            own("Housou04");
            own("Nextstation", false);
        } else {
            fields["Nextstation"] = "NextTemplate";
        }
        if (controller_ == "Main00")
            for (int i = 1; i <= 4; ++i) own("H" + std::to_string(i), false);
        for (const std::string& p : passengerFields(controller_)) own(p, false);
        add({{"name", "Main"}, {"source", nlohmann::json::object()},
             {"behaviours", {{{"class", controller_}, {"fields", fields}}}}});
        if (!five) scene_["templates"] = nlohmann::json::array({{{"name", "Nextstation"}, {"id", "NextTemplate"}}});
    }

    /// The passenger objects a controller shows, by field name.
    static std::vector<std::string> passengerFields(const std::string& controller) {
        std::vector<std::string> out;
        auto range = [&](const std::string& prefix, int n) {
            for (int i = 1; i <= n; ++i) out.push_back(prefix + std::to_string(i));
        };
        if (controller == "Main2") {
            range("Out2", 7), range("Out3", 7), range("Out4", 10), range("Out5", 7);
            range("In2", 16), range("In3", 16), range("In4", 16);
        } else if (controller == "Main3") {
            range("In2", 15), range("Out2", 4), range("In3", 15), range("Out3", 4), range("Out4", 4);
        } else {
            range("In2", 2), range("Out2", 2), range("In3", 2), range("Out3", 2), range("Out4", 2);
        }
        return out;
    }

    /// The conductor's door switch in its classic mode, with its lamps and buttons.
    ClassicScene& doorSwitch() {
        nlohmann::json fields = {{"Gan", "buzz"}, {"Push02", "air"}, {"Push05", "air"}, {"newsim", false},
                                 {"akaright1", "aka1"}, {"akaright2", "aka2"}, {"akaright3", "aka3"},
                                 {"akaright4", "aka4"}, {"Openbuttun", "openButton"}, {"Closebuttun", "closeButton"}};
        add({{"name", "Door"}, {"id", "door"}, {"source", nlohmann::json::object()},
             {"behaviours", {{{"class", "RightController"}, {"fields", fields}}}}});
        for (int i = 1; i <= 4; ++i) add({{"name", "akaright" + std::to_string(i)}, {"id", "aka" + std::to_string(i)}});
        add({{"name", "OpenButton"}, {"id", "openButton"}});
        add({{"name", "CloseButton"}, {"id", "closeButton"}});
        return *this;
    }
    /// A departure signal of class `cls` and the clock it reads.
    ClassicScene& signal(const std::string& cls) {
        add({{"name", "Shinko"}});
        add({{"name", "Shinumaleave"}});
        add({{"name", "Huruhashileave"}});
        add({{"name", "Signal"},
             {"behaviours",
              {{{"class", cls},
                {"fields", {{"Shinko", "Shinko"}, {"Shinumaleave", "Shinumaleave"}, {"Huruhashileave", "Huruhashileave"}}}}}}});
        add({{"name", "Clock"}, {"behaviours", {{{"class", "TimeController"}}}}});
        return *this;
    }
    ClassicScene& add(nlohmann::json object) {
        scene_["objects"].push_back(std::move(object));
        return *this;
    }

    int stations() const { return stations_; }
    std::string json() const { return scene_.dump(); }

private:
    std::string controller_;
    int stations_ = 4;
    nlohmann::json scene_;
};

/// The score calls made so far, by operation name.
inline std::vector<std::string> scoreOps(const EventLog& events) {
    std::vector<std::string> out;
    for (const auto& e : events.of("score")) out.push_back(e.fields["op"]);
    return out;
}

}  // namespace game::testing
