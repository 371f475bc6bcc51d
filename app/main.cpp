// standclear: the game's command line. `sim` runs a session headless; with no command the
// first scene plays headless for ten seconds of game time, printing what happens.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "game/register_all.h"
#include "sim/runner.h"

namespace {

std::filesystem::path sceneFolder(const std::string& option) {
    if (!option.empty()) return option;
    if (const char* env = std::getenv("STANDCLEAR_SCENES"); env && *env) return env;
    return STANDCLEAR_SCENE_DIR;
}

bool parseStorePreset(const std::string& text, std::pair<std::string, std::int32_t>& out) {
    auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    try {
        std::size_t used = 0;
        long long v = std::stoll(text.substr(eq + 1), &used);
        if (used != text.size() - eq - 1 || v < INT32_MIN || v > INT32_MAX) return false;
        out = {text.substr(0, eq), static_cast<std::int32_t>(v)};
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    game::registerAllBehaviours();

    CLI::App app{"Stand Clear - a railway conductor game"};
    app.require_subcommand(0, 1);

    sim::Options options;
    std::string scenes;
    std::string dataDir;
    std::vector<std::string> presets;
    std::string events;
    std::string script;

    auto common = [&](CLI::App* cmd) {
        cmd->add_option("--scene", options.scene, "scene to start in (default: Start, or the first scene there is)");
        cmd->add_option("--seed", options.seed, "seed of the random generator (default 1)");
        cmd->add_option("--data-dir", dataDir, "folder of the settings file (default for sim: a store in memory)");
        cmd->add_option("--scenes", scenes, "folder of the scene files");
    };
    common(&app);

    CLI::App* simCmd = app.add_subcommand("sim", "play a session headless from a script, printing JSON lines");
    common(simCmd);
    simCmd->add_option("--dt", options.dt, "frame time in seconds (default 1/60)")->check(CLI::Range(0.0001, 1.0));
    simCmd->add_option("--store", presets, "preset a settings key before the first scene: KEY=VALUE")->allow_extra_args(false);
    simCmd->add_option("--events", events, "comma-separated event kinds to print (default: all)");
    simCmd->add_option("--month", options.month, "the device's month, 1 to 12 (default: the clock's)")->check(CLI::Range(1, 12));
    simCmd->add_flag("--autopilot", options.autopilot, "a careful conductor plays the run (without a script: to its end)");
    simCmd->add_option("script", script, "script file, or - for standard input (default: standard input)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : sim::ExitBadInput;
    }

    options.sceneDir = sceneFolder(scenes);
    if (!dataDir.empty()) options.dataDir = std::filesystem::path(dataDir);
    for (const auto& p : presets) {
        std::pair<std::string, std::int32_t> kv;
        if (!parseStorePreset(p, kv)) {
            std::cerr << "standclear: --store takes KEY=VALUE with a 32-bit whole number, got \"" << p << "\"\n";
            return sim::ExitBadInput;
        }
        options.store.push_back(kv);
    }
    for (std::size_t start = 0; start < events.size();) {
        auto comma = events.find(',', start);
        std::string kind = events.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!kind.empty()) options.events.insert(kind);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }

    std::ios::sync_with_stdio(false);
    if (*simCmd) {
        if (script.empty() && options.autopilot)
            return sim::runSession(options, nullptr, sim::kAutopilotScript, std::cout, std::cerr);
        if (script.empty() || script == "-") return sim::runSession(options, &std::cin, {}, std::cout, std::cerr);
        std::ifstream file(script);
        if (!file) {
            std::cerr << "standclear: cannot read script " << script << "\n";
            return sim::ExitBadInput;
        }
        return sim::runSession(options, &file, {}, std::cout, std::cerr);
    }
    // Until the window exists, playing means watching the autopilot drive a subway run
    // headless, with what it does and what happens printed as it goes.
    std::cerr << "standclear: no window yet; the autopilot plays a subway run headless "
                 "(see `standclear sim --help` for scripted runs)\n";
    if (options.scene.empty()) options.scene = "ZarnoStage";
    if (!dataDir.empty()) options.dataDir = std::filesystem::path(dataDir);
    else options.dataDir = platform::SettingsStore::defaultFile().parent_path();
    if (options.events.empty()) options.events = {"scene", "sound", "score", "click", "save", "vibrate"};
    options.autopilot = true;
    return sim::runSession(options, nullptr, sim::kAutopilotScript, std::cout, std::cerr);
}
