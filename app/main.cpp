// standclear: the game's command line. With no command the game opens its window on the
// title; `sim` runs a session headless, `demo` watches the autopilot, `shot` draws a frame.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "desktop/offscreen.h"
#include "game/register_all.h"
#include "desktop/window_app.h"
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

bool parsePictureSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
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
    std::vector<std::string> deviceSettings;
    std::string events;
    std::string script;

    auto common = [&](CLI::App* cmd) {
        cmd->add_option("--scene", options.scene, "scene to start in (default: Start, or the first scene there is)");
        cmd->add_option("--seed", options.seed, "seed of the random generator (default 1)");
        cmd->add_option("--data-dir", dataDir, "folder of the settings file (default for sim: a store in memory)");
        cmd->add_option("--scenes", scenes, "folder of the scene files");
    };
    common(&app);
    desktop::WindowOptions window;
    std::string recordFile, replayFile, shotFolder;
    app.add_option("--store", presets, "preset a settings key before the first scene: KEY=VALUE")->allow_extra_args(false);
    app.add_option("--record", recordFile, "write what you do as a sim script that replays the same run headless");
    app.add_option("--replay", replayFile, "play such a script in the window");
    app.add_option("--events", events, "comma-separated event kinds to print on the terminal (default: none)");
    app.add_option("--shots", shotFolder, "folder for F12 screenshots (default: the current folder)");
    app.add_flag("--advise", window.advise, "print the autopilot's presses with window positions, for test drivers")
        ->group("Testing");
    app.add_option("--speed", window.speed, "logic frames per frame of real time, for test drivers")
        ->check(CLI::Range(1, 16))
        ->group("Testing");
    CLI::App* demoCmd = app.add_subcommand("demo", "watch the autopilot play a subway run headless, printing what happens");
    common(demoCmd);

    CLI::App* simCmd = app.add_subcommand("sim", "play a session headless from a script, printing JSON lines");
    common(simCmd);
    simCmd->add_option("--dt", options.dt, "frame time in seconds (default 1/60)")->check(CLI::Range(0.0001, 1.0));
    simCmd->add_option("--store", presets, "preset a settings key before the first scene: KEY=VALUE")->allow_extra_args(false);
    simCmd->add_option("--device", deviceSettings, "set a device setting, e.g. ads.video.fill=false: KEY=VALUE")
        ->allow_extra_args(false);
    simCmd->add_option("--events", events, "comma-separated event kinds to print (default: all)");
    simCmd->add_option("--month", options.month, "the device's month, 1 to 12 (default: the clock's)")->check(CLI::Range(1, 12));
    simCmd->add_flag("--autopilot", options.autopilot, "a careful conductor plays the run (without a script: to its end)");
    simCmd->add_option("script", script, "script file, or - for standard input (default: standard input)");

    CLI::App* shotCmd = app.add_subcommand("shot", "run a scene headless as sim does, then draw that frame into a PNG (no display needed)");
    int shotFrames = 1;
    std::string shotFile;
    std::string shotSize = "1280x720";
    shotCmd->add_option("--scene", options.scene, "scene to start in (default: Start, or the first scene there is)");
    shotCmd->add_option("--seed", options.seed, "seed of the random generator (default 1)");
    shotCmd->add_option("--scenes", scenes, "folder of the scene files");
    shotCmd->add_option("--store", presets, "preset a settings key before the first scene: KEY=VALUE")->allow_extra_args(false);
    shotCmd->add_option("--device", deviceSettings, "set a device setting: KEY=VALUE")->allow_extra_args(false);
    shotCmd->add_option("--frames", shotFrames, "frames to run after the script (default 1)")->check(CLI::Range(0, 100000000));
    shotCmd->add_option("-o,--output", shotFile, "the PNG file to write")->required();
    shotCmd->add_option("--size", shotSize, "picture size WxH in pixels (default 1280x720)");
    shotCmd->add_option("script", script, "script file run first, or - for standard input (default: none)");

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
    for (const auto& d : deviceSettings) {
        auto eq = d.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::cerr << "standclear: --device takes KEY=VALUE, got \"" << d << "\"\n";
            return sim::ExitBadInput;
        }
        options.device.emplace_back(d.substr(0, eq), d.substr(eq + 1));
    }
    for (std::size_t start = 0; start < events.size();) {
        auto comma = events.find(',', start);
        std::string kind = events.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!kind.empty()) options.events.insert(kind);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }

    std::ios::sync_with_stdio(false);
    if (*shotCmd) {
        int width = 0, height = 0;
        if (!parsePictureSize(shotSize, width, height)) {
            std::cerr << "standclear: --size takes WxH with 1 to 8192 pixels each way, got \"" << shotSize << "\"\n";
            return sim::ExitBadInput;
        }
        // The same session as sim, its printout dropped; the picture is of the last frame.
        platform::Engine engine({options.sceneDir, options.seed});
        std::ostream quiet(nullptr);
        sim::Runner runner(engine, quiet, std::cerr);
        if (!sim::applyDeviceSettings(options, engine, std::cerr)) return sim::ExitBadInput;
        for (const auto& [k, v] : options.store) engine.store().set(k, v);
        std::string scene = options.scene.empty() ? sim::defaultScene(options.sceneDir) : options.scene;
        if (scene.empty()) {
            std::cerr << "standclear: no scene files in " << options.sceneDir.string() << "\n";
            return sim::ExitBadInput;
        }
        if (!runner.start(scene)) return sim::ExitBadInput;
        if (!script.empty()) {
            std::ifstream file;
            if (script != "-") {
                file.open(script);
                if (!file) {
                    std::cerr << "standclear: cannot read script " << script << "\n";
                    return sim::ExitBadInput;
                }
            }
            if (int status = runner.run(script == "-" ? std::cin : file); status != sim::ExitOk) return status;
        }
        if (shotFrames > 0) {
            if (std::string e = runner.execute("frames " + std::to_string(shotFrames)); !e.empty()) {
                std::cerr << "standclear: " << e << "\n";
                return sim::ExitBadInput;
            }
        }
        if (std::ofstream probe(shotFile, std::ios::binary); !probe) {
            std::cerr << "standclear: cannot write " << shotFile << "\n";
            return sim::ExitBadInput;
        }
        std::string error;
        if (!desktop::renderShot(engine, width, height, shotFile, error)) {
            std::error_code ignored;
            std::filesystem::remove(shotFile, ignored);  // no empty picture left behind
            std::cerr << "standclear: cannot draw the picture: " << error << "\n";
            return sim::ExitFailure;
        }
        return sim::ExitOk;
    }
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
    if (*demoCmd) {
        // The autopilot drives a subway run headless; every press, sound, score change and
        // scene change is printed as it happens.
        if (options.scene.empty()) options.scene = "ZarnoStage";
        if (options.events.empty()) options.events = {"scene", "sound", "score", "click", "save", "vibrate"};
        options.autopilot = true;
        return sim::runSession(options, nullptr, sim::kAutopilotScript, std::cout, std::cerr);
    }
    if (!desktop::haveDisplay()) {
        std::cerr << "standclear: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                     "play headless with `standclear sim` or watch `standclear demo`\n";
        return sim::ExitFailure;
    }
    window.session = options;
    if (options.scene.empty()) window.session.scene = "Start";
    if (dataDir.empty()) window.session.dataDir = platform::SettingsStore::defaultFile().parent_path();
    if (!recordFile.empty()) window.record = recordFile;
    if (!replayFile.empty()) window.replay = replayFile;
    if (!shotFolder.empty()) window.shotFolder = shotFolder;
    return desktop::playInWindow(window);
}
