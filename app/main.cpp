// standclear: the game's command line. With no command the game opens its window on the
// title; `sim` runs a session headless, `demo` watches the autopilot, `shot` draws a frame.
//
// Built twice: `standclear` runs `sim` itself and hands every other command, with the same
// arguments, to `standclear-desktop` (this file with the desktop front end), so a headless
// run never loads the graphics and sound libraries; they were most of its start.
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include <CLI/CLI.hpp>

#include "desktop/window_app.h"
#include "game/register_all.h"
#include "platform/scene_file.h"
#include "sim/runner.h"
#if STANDCLEAR_DESKTOP
#include "desktop/captions.h"
#include "desktop/demo.h"
#include "desktop/offscreen.h"
#endif

namespace {

namespace fs = std::filesystem;

// Turns the command line into one sim::Options and runs one of four things with it: a headless
// session, the demo, a single picture or the window. The helpers parse or check text and report
// back, while main prints the message and picks the exit code: ExitBadInput for an argument it
// refuses, ExitFailure when there is no display, the picture cannot be drawn or the desktop
// program does not start. The subcommands write into shared variables, so parsing must be over
// before presets, device settings and event kinds are unpacked, and that before a session starts.
fs::path sceneFolder(const std::string& option) {
    if (!option.empty()) return option;
    // An empty STANDCLEAR_SCENES counts as unset, so the search goes on to the folders found from
    // the binary.
    if (const char* env = std::getenv("STANDCLEAR_SCENES"); env && *env) return env;
    // An installed game keeps its scenes in <prefix>/share/standclear/scenes, found from the
    // binary's own place in <prefix>/bin; a binary in the build tree reads the source tree's.
    std::error_code ec;
    if (fs::path self = fs::read_symlink("/proc/self/exe", ec); !ec) {
        // lexically_normal folds any ".." out of the joined path by its text alone, which keeps
        // the folder readable when it turns up in messages.
        fs::path installed = (self.parent_path() / STANDCLEAR_INSTALLED_SCENES).lexically_normal();
        if (fs::is_directory(installed, ec)) return installed;
    }
    return STANDCLEAR_SCENE_DIR;
}

#if !STANDCLEAR_DESKTOP
/// Runs standclear-desktop in this process with these arguments; returns only when it cannot.
/// An installed game keeps it in <prefix>/libexec/standclear; in the build tree it is beside.
int handOver(char** argv) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    fs::path binary = self.parent_path() / "standclear-desktop";
    if (!ec) {
        fs::path installed = (self.parent_path() / STANDCLEAR_INSTALLED_DESKTOP).lexically_normal();
        // The neighbour in the build tree is the fallback, replaced only when a regular file
        // really is at the installed place. With ec passed in, a path that is absent gives false
        // instead of an exception.
        if (fs::is_regular_file(installed, ec)) binary = installed;
    }
    ::execv(binary.c_str(), argv);
    // A successful execv replaces this process and never comes back, so reaching this line means
    // it failed and errno holds the reason.
    std::cerr << "standclear: cannot start " << binary.string() << ": " << std::strerror(errno) << "\n";
    return sim::ExitFailure;
}
#endif

/// A seed is an unsigned 64-bit number written in plain digits: no sign, no spaces.
void addSeedOption(CLI::App* cmd, std::uint64_t& seed) {
    // The text is parsed by hand because plain digits are the only form accepted. The callback
    // keeps a reference to seed, so the variable must outlive the parse; main's options does.
    cmd->add_option_function<std::string>(
        "--seed",
        [&seed](const std::string& text) {
            std::uint64_t value = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, value);
            // from_chars stops at the first character it cannot use, so both tests are needed:
            // "12a" parses as 12 but leaves ptr before end, while 18446744073709551616 is one too
            // large and sets ec. The exception is a CLI::ParseError, which main turns into
            // ExitBadInput.
            if (ec != std::errc() || ptr != end)  // also a sign, a space, too many digits
                throw CLI::ValidationError("--seed", "takes a whole number from 0 to 18446744073709551615, got \"" +
                                                         text + "\"");
            seed = value;
        },
        "seed of the random generator, 0 to 18446744073709551615 (default 1)")
        ->type_name("UINT");
}

/// Empty when the scene is in the folder and its file passes its checks, else why not.
[[maybe_unused]] std::string checkScene(const fs::path& folder, const std::string& name) {
    platform::SceneLibrary library(folder);
    // Tested before prepare so that a mistyped name gets a message naming the folder, apart from
    // the error of a scene file that fails its checks.
    if (!library.exists(name)) return "no scene named \"" + name + "\" in " + folder.string();
    std::string error;
    if (!library.prepare(name, error)) return error;
    return {};
}

/// Empty when `file` can be read as a script, else why not.
std::string checkReadable(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return "cannot read " + file.string() + ": there is no such file";
    if (fs::is_directory(file, ec)) return "cannot read " + file.string() + ": it is a folder";
    // Existence says nothing about permission, so the file is opened once as a trial; the probe
    // closes again when this if statement ends.
    if (std::ifstream probe(file); !probe) return "cannot read " + file.string();
    return {};
}

/// Empty when `folder` is a folder we may write into, else why not.
[[maybe_unused]] std::string checkWritableFolder(const fs::path& folder) {
    std::error_code ec;
    if (!fs::exists(folder, ec)) return "the folder " + folder.string() + " does not exist";
    if (!fs::is_directory(folder, ec)) return folder.string() + " is not a folder";
    if (::access(folder.c_str(), W_OK) != 0) return "the folder " + folder.string() + " is not writable";
    return {};
}

/// Empty when `file` can be created or overwritten, else why not.
[[maybe_unused]] std::string checkWritableFile(const fs::path& file) {
    std::error_code ec;
    if (fs::is_directory(file, ec)) return "cannot write " + file.string() + ": it is a folder";
    // A bare name such as "run.txt" has an empty parent path, which stands for the current folder
    // and has to be spelled "." for the checks on it.
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (std::string e = checkWritableFolder(folder); !e.empty()) return "cannot write " + file.string() + ": " + e;
    // The folder's permission covers creating a file; overwriting one also depends on the file's
    // own permission, so that is asked only when the file exists.
    if (fs::exists(file, ec) && ::access(file.c_str(), W_OK) != 0)
        return "cannot write " + file.string() + ": it is not writable";
    return {};
}

// Splits KEY=VALUE at the first '=' and leaves out untouched unless the whole text is good.
// "kudari=1" has its '=' at 6, so the key is "kudari" and the value 1; "=1" has no key and is
// refused.
bool parseStorePreset(const std::string& text, std::pair<std::string, std::int32_t>& out) {
    auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    try {
        std::size_t used = 0;
        long long v = std::stoll(text.substr(eq + 1), &used);
        // stoll is content with a number at the front, so used must equal the length of the value:
        // "kudari=1x" uses 1 of 2 characters and fails. The number is read as long long so that
        // one just past 32 bits is refused here, not cut down by the cast.
        if (used != text.size() - eq - 1 || v < INT32_MIN || v > INT32_MAX) return false;
        out = {text.substr(0, eq), static_cast<std::int32_t>(v)};
        return true;
    } catch (const std::exception&) {
        // stoll throws for a value with no number, as in "kudari=", and for one beyond long long;
        // both count as a bad preset.
        return false;
    }
}

// Reads WxH and sets width and height only when both numbers pass. "1280x720" stops the first read
// at the 'x', and the second read starts just behind it and has to finish at the end of the text.
[[maybe_unused]] bool parsePictureSize(const std::string& text, int& width, int& height) {
    // from_chars refuses a number past the int range, where scanf's %d would wrap it round.
    int w = 0, h = 0;
    const char* end = text.data() + text.size();
    auto first = std::from_chars(text.data(), end, w);
    // The end test comes before the character is looked at: "1280" leaves ptr at end, where there
    // is no separator to read.
    if (first.ec != std::errc() || first.ptr == end || (*first.ptr != 'x' && *first.ptr != 'X')) return false;
    auto second = std::from_chars(first.ptr + 1, end, h);
    if (second.ec != std::errc() || second.ptr != end) return false;
    // from_chars accepts a minus sign for an int, so the lower bound also catches negative sizes
    // such as "-5x10".
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    game::registerAllBehaviours();

    CLI::App app{"Stand Clear - a railway conductor game"};
    // No subcommand at all means the window, and two in one call are an error.
    app.require_subcommand(0, 1);

    sim::Options options;
    std::string scenes;
    std::string dataDir;
    std::vector<std::string> presets;
    std::vector<std::string> deviceSettings;
    std::string events;
    std::string script;

    // Gives the window, demo and sim the same four options bound to the same variables. Each needs
    // its own copy, because CLI11 does not by default pass an option written after a subcommand's
    // name up to the main app.
    auto common = [&](CLI::App* cmd) {
        cmd->add_option("--scene", options.scene, "scene to start in (default: Start, or the first scene there is)");
        addSeedOption(cmd, options.seed);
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
    std::string cuesFile;
    app.add_option("--cues", cuesFile, "run a sim script's lines at their frames while input stays live, for test drivers")
        ->group("Testing");
    app.add_flag("--close-after-replay", window.closeAfterReplay, "close the window when a --replay has ended")
        ->group("Testing");
    std::string frameLogFile;
    app.add_option("--frame-log", frameLogFile, "write every drawn frame's time in ms, the window's size and the 3D view's resolution here when it closes")
        ->group("Testing");
    CLI::App* demoCmd = app.add_subcommand(
        "demo", "watch the autopilot play the subway run: in the window, or headless a summary station by station");
    common(demoCmd);
    demoCmd->add_option("--store", presets, "preset a settings key before the first scene: KEY=VALUE")->allow_extra_args(false);
    std::string demoEvents;
    // The option object is kept because the string cannot tell a bare --events from none at all:
    // it is empty both times, and only count() differs. expected(0, 1) is what makes the list
    // optional.
    [[maybe_unused]] CLI::Option* demoEventsOpt =
        demoCmd->add_option("--events", demoEvents, "headless: print the events too (these comma-separated kinds; "
                                                    "without a list: scene, sound, score, click, save, vibrate)")
            ->expected(0, 1);
    bool demoHeadless = false;
    demoCmd->add_flag("--headless", demoHeadless, "print the summary even when a display is there");

    CLI::App* simCmd = app.add_subcommand("sim", "play a session headless from a script, printing JSON lines");
    common(simCmd);
    simCmd->add_option("--dt", options.dt, "frame time in seconds (default 1/60)")->check(CLI::Range(0.0001, 1.0));
    // An option bound to a vector would otherwise go on taking the words behind it. With one value
    // per --store, "sim --store kudari=1 run.txt" leaves run.txt to be the script; the option can
    // be repeated for more keys.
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
    addSeedOption(shotCmd, options.seed);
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
        // A request for help arrives as an exception too. app.exit prints the help or the error
        // and returns 0 for help, and every other code is folded into ExitBadInput.
        return app.exit(e) == 0 ? 0 : sim::ExitBadInput;
    }
#if !STANDCLEAR_DESKTOP
    // This comes after the parse, so mistakes and --help are answered here without starting the
    // desktop program. Below this point the headless build is only ever running sim.
    if (!*simCmd) return handOver(argv);
#endif

    options.sceneDir = sceneFolder(scenes);
    // The data folder is set only when one was named; the window modes fill in a default of their
    // own further down, while sim and the headless demo leave it unset.
    if (!dataDir.empty()) options.dataDir = std::filesystem::path(dataDir);
    for (const auto& p : presets) {
        std::pair<std::string, std::int32_t> kv;
        if (!parseStorePreset(p, kv)) {
            std::cerr << "standclear: --store takes KEY=VALUE with a 32-bit whole number, got \"" << p << "\"\n";
            return sim::ExitBadInput;
        }
        // Presets keep the order of the command line, so where they are applied one by one, as for
        // shot, the last of two with the same key wins.
        options.store.push_back(kv);
    }
    for (const auto& d : deviceSettings) {
        auto eq = d.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::cerr << "standclear: --device takes KEY=VALUE, got \"" << d << "\"\n";
            return sim::ExitBadInput;
        }
        // Only the first '=' separates, so the value may contain more of them or be empty:
        // "ads.video.fill=false" gives "ads.video.fill" and "false".
        options.device.emplace_back(d.substr(0, eq), d.substr(eq + 1));
    }
    for (std::size_t start = 0; start < events.size();) {
        auto comma = events.find(',', start);
        std::string kind = events.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Empty pieces are dropped. In "scene,,sound" the first comma is at 5 and the next at 6,
        // so the middle piece has length 0 and just the two names go in. An empty list leaves the
        // set empty.
        if (!kind.empty()) options.events.insert(kind);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }

    // Lets the C++ streams buffer for themselves, which speeds up printing many lines. It belongs
    // before a session's first output, and from here on C stdio output must not be mixed in, as
    // the order would no longer hold.
    std::ios::sync_with_stdio(false);
#if STANDCLEAR_DESKTOP
    if (*shotCmd) {
        int width = 0, height = 0;
        // The size is settled before the engine is built, so a typo is reported without running a
        // session first.
        if (!parsePictureSize(shotSize, width, height)) {
            std::cerr << "standclear: --size takes WxH with 1 to 8192 pixels each way, got \"" << shotSize << "\"\n";
            return sim::ExitBadInput;
        }
        // The same session as sim, its printout dropped; the picture is of the last frame.
        platform::Engine engine({options.sceneDir, options.seed});
        // A stream without a buffer is in a failed state from the start, so everything written to
        // it is discarded. Errors still go to cerr.
        std::ostream quiet(nullptr);
        sim::Runner runner(engine, quiet, std::cerr);
        // Device settings and presets go in before the runner starts the scene, so its objects
        // meet them from their first frame.
        if (!sim::applyDeviceSettings(options, engine, std::cerr)) return sim::ExitBadInput;
        for (const auto& [k, v] : options.store) engine.store().set(k, v);
        // The picture shows the announcement captions of its moment, as the window would.
        desktop::CaptionBoard captions(engine);
        engine.addSink(&captions);
        // Removes the captions from the engine on every way out of this block. It is declared
        // after both, and locals are destroyed in reverse order, so the board and the engine still
        // exist when it runs.
        struct Detach {
            platform::Engine& e;
            desktop::CaptionBoard& c;
            ~Detach() { e.removeSink(&c); }
        } detach{engine, captions};
        std::string scene = options.scene.empty() ? sim::defaultScene(options.sceneDir) : options.scene;
        if (scene.empty()) {
            std::cerr << "standclear: no scene files in " << options.sceneDir.string() << "\n";
            return sim::ExitBadInput;
        }
        if (!runner.start(scene)) return sim::ExitBadInput;
        // Without a script nothing is read, where sim would wait on standard input; here that
        // takes an explicit "-".
        if (!script.empty()) {
            std::ifstream file;
            if (script != "-") {
                if (std::string e = checkReadable(script); !e.empty()) {
                    std::cerr << "standclear: " << e << "\n";
                    return sim::ExitBadInput;
                }
                file.open(script);
                if (!file) {
                    std::cerr << "standclear: cannot read " << script << "\n";
                    return sim::ExitBadInput;
                }
            }
            // The stream is declared outside the branch that opens it so that it lives through the
            // run. A script that ends with any status but ExitOk gives that status and no picture.
            if (int status = runner.run(script == "-" ? std::cin : file); status != sim::ExitOk) return status;
        }
        // With --frames 0 the picture shows the moment the script, or the start of the scene, left
        // behind.
        if (shotFrames > 0) {
            if (std::string e = runner.execute("frames " + std::to_string(shotFrames)); !e.empty()) {
                std::cerr << "standclear: " << e << "\n";
                return sim::ExitBadInput;
            }
        }
        // Opening for output creates the file, or empties an older one, so a path that cannot be
        // written is reported before any drawing. The probe has closed again by the time
        // renderShot runs.
        if (std::ofstream probe(shotFile, std::ios::binary); !probe) {
            std::cerr << "standclear: cannot write " << shotFile << "\n";
            return sim::ExitBadInput;
        }
        std::string error;
        captions.update();
        desktop::DrawOptions draw;
        draw.shownCaptions = captions.shown();
        if (!desktop::renderShot(engine, width, height, shotFile, error, draw)) {
            // No empty picture left behind; but a device named as the file is not ours to remove.
            std::error_code ignored;
            // symlink_status looks at the name itself and not at what it points to, so a link is
            // left in place as well as a device.
            if (fs::is_regular_file(fs::symlink_status(shotFile, ignored))) fs::remove(shotFile, ignored);
            std::cerr << "standclear: cannot draw the picture: " << error << "\n";
            return sim::ExitFailure;
        }
        return sim::ExitOk;
    }
#endif
    if (*simCmd) {
        // The autopilot without a script plays a built-in one in place of a stream. Any script
        // argument, "-" included, takes precedence and the autopilot plays along with it.
        if (script.empty() && options.autopilot)
            return sim::runSession(options, nullptr, sim::kAutopilotScript, std::cout, std::cerr);
        if (script.empty() || script == "-") return sim::runSession(options, &std::cin, {}, std::cout, std::cerr);
        if (std::string e = checkReadable(script); !e.empty()) {
            std::cerr << "standclear: " << e << "\n";
            return sim::ExitBadInput;
        }
        // The file stays open in this scope until runSession returns, since the session is given
        // only a pointer to it.
        std::ifstream file(script);
        if (!file) {
            std::cerr << "standclear: cannot read " << script << "\n";
            return sim::ExitBadInput;
        }
        return sim::runSession(options, &file, {}, std::cout, std::cerr);
    }
#if STANDCLEAR_DESKTOP
    if (*demoCmd) {
        if (options.scene.empty()) options.scene = "ZarnoStage";
        if (std::string e = checkScene(options.sceneDir, options.scene); !e.empty()) {
            std::cerr << "standclear: " << e << "\n";
            return sim::ExitBadInput;
        }
        if (desktop::haveDisplay() && !demoHeadless) {
            // Attract mode: the window opens and the autopilot presses the buttons itself.
            window.session = options;
            // A watched demo uses the folder of the normal settings file, as ordinary play in the
            // window does, unless --data-dir names another.
            if (dataDir.empty()) window.session.dataDir = platform::SettingsStore::defaultFile().parent_path();
            window.demo = true;
            return desktop::playInWindow(window);
        }
        // Headless: a short account of the run, and the events when asked for.
        bool printEvents = demoEventsOpt->count() > 0;
        // The main app's own --events may have filled this set already, as in "standclear --events
        // score demo"; the demo goes by its own list alone.
        options.events.clear();
        for (std::size_t start = 0; start < demoEvents.size();) {
            auto comma = demoEvents.find(',', start);
            std::string kind = demoEvents.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!kind.empty()) options.events.insert(kind);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        // The standard kinds stand in when --events came without any usable name, so a bare flag
        // prints something. With no --events the set stays empty and printEvents is false.
        if (printEvents && options.events.empty()) options.events = {"scene", "sound", "score", "click", "save", "vibrate"};
        return desktop::runDemoHeadless(options, printEvents, std::cout, std::cerr);
    }
    // Everything that can be checked without a window is checked first, so that a mistyped
    // argument is reported as such and not as a missing display.
    {
        // Problems are collected and printed together, so several wrong arguments show up in one
        // run instead of one at a time.
        std::vector<std::string> problems;
        // The fallback name here has to match the one put into window.session below, or the scene
        // checked would not be the scene opened.
        if (std::string e = checkScene(options.sceneDir, options.scene.empty() ? "Start" : options.scene); !e.empty())
            problems.push_back(e);
        if (!replayFile.empty())
            if (std::string e = checkReadable(replayFile); !e.empty()) problems.push_back("--replay: " + e);
        if (!cuesFile.empty())
            if (std::string e = checkReadable(cuesFile); !e.empty()) problems.push_back("--cues: " + e);
        if (!recordFile.empty())
            if (std::string e = checkWritableFile(recordFile); !e.empty()) problems.push_back("--record: " + e);
        if (!shotFolder.empty())
            if (std::string e = checkWritableFolder(shotFolder); !e.empty()) problems.push_back("--shots: " + e);
        if (!frameLogFile.empty())
            if (std::string e = checkWritableFile(frameLogFile); !e.empty()) problems.push_back("--frame-log: " + e);
        for (const auto& p : problems) std::cerr << "standclear: " << p << "\n";
        if (!problems.empty()) return sim::ExitBadInput;
    }
    if (!desktop::haveDisplay()) {
        std::cerr << "standclear: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                     "play headless with `standclear sim` or watch `standclear demo`\n";
        // A missing display is a failure of the surroundings and not of the arguments, hence the
        // other exit code.
        return sim::ExitFailure;
    }
    // The session is a copy, so it is taken once presets, device settings and events are all in
    // options; later changes to options would not reach the window.
    window.session = options;
    if (options.scene.empty()) window.session.scene = "Start";
    if (dataDir.empty()) window.session.dataDir = platform::SettingsStore::defaultFile().parent_path();
    // Each path is handed over only when given, so an option left out keeps the default in
    // WindowOptions.
    if (!recordFile.empty()) window.record = recordFile;
    if (!replayFile.empty()) window.replay = replayFile;
    if (!cuesFile.empty()) window.cues = cuesFile;
    if (!shotFolder.empty()) window.shotFolder = shotFolder;
    if (!frameLogFile.empty()) window.frameLog = frameLogFile;
    return desktop::playInWindow(window);
#else
    return sim::ExitFailure;  // every other command was handed over after parsing
#endif
}
