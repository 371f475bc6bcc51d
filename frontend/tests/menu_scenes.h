// Small scene pieces for the front-end tests: plain objects, buttons, stub scenes, the ad service.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace game::testing {

inline nlohmann::json plain(const std::string& name, bool shown = true) { return {{"name", name}, {"shown", shown}}; }

/// A button whose click calls `call` ("Class.Handler") on the object `target`.
inline nlohmann::json button(const std::string& name, const std::string& target, const std::string& call,
                             bool shown = true) {
    return {{"name", name},
            {"shown", shown},
            {"button", {{"onClick", {{{"target", target}, {"call", call}}}}}}};
}

/// The object that starts the video-ad service, as the title scene has it.
inline nlohmann::json adService() { return {{"name", "Ads"}, {"behaviours", {{{"class", "AdsInitializer"}}}}}; }

/// An object carrying one behaviour with the given fields.
inline nlohmann::json with(const std::string& name, const std::string& cls, nlohmann::json fields = nlohmann::json::object()) {
    return {{"name", name}, {"behaviours", {{{"class", cls}, {"fields", std::move(fields)}}}}};
}

/// Empty scenes, so that loads of these names go through.
inline void stubScenes(const std::filesystem::path& dir, std::initializer_list<const char*> names) {
    for (const char* n : names) std::ofstream(dir / (std::string(n) + ".json")) << R"({"objects": []})";
}

inline std::string sceneOf(nlohmann::json objects) { return nlohmann::json{{"objects", std::move(objects)}}.dump(); }

}  // namespace game::testing
