// The headless runner: a player's session without a window, driven by a script.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/events.h"
#include "sim/autopilot.h"
#include "sim/json_out.h"

namespace sim {

struct Options {
    std::string scene;                                  ///< empty: "Start", else the first scene there is
    std::uint64_t seed = 1;
    float dt = 1.0f / 60.0f;
    std::optional<std::filesystem::path> dataDir;       ///< without it the store lives in memory
    std::vector<std::pair<std::string, std::int32_t>> store;  ///< keys preset before the first scene
    std::filesystem::path sceneDir;
    std::set<std::string, std::less<>> events;          ///< kinds to print; empty prints all
    int month = 0;                                      ///< 1 to 12 fixes the device's month
    bool autopilot = false;                             ///< the autopilot plays from the first frame
    std::vector<std::pair<std::string, std::string>> device;  ///< device settings (KEY, JSON value), applied in order
};

/// The script `--autopilot` runs when no script is given: play the run to its end.
inline constexpr std::string_view kAutopilotScript =
    "autopilot on\nuntil ZarnoMain.ClearObj.visible true 216000\nframes 1\ndump\n";

/// Exit statuses of a run.
enum Exit : int { ExitOk = 0, ExitFailure = 1, ExitBadInput = 2 };

/// Runs script commands against an engine and prints what happens as JSON lines:
/// answers to commands and every event, each with the frame it belongs to.
class Runner : public platform::EventSink {
public:
    Runner(platform::Engine& engine, std::ostream& out, std::ostream& err);
    ~Runner() override;

    /// Only these event kinds are printed (all when empty).
    void setEventFilter(std::set<std::string, std::less<>> kinds) { filter_ = std::move(kinds); }
    /// Turns the autopilot on or off; it acts before every frame while on.
    void setAutopilot(bool on);
    void setFrameTime(float dt) { dt_ = dt; }

    /// Loads the first scene; false (with a message on err) when it cannot.
    bool start(std::string_view scene);
    /// Runs every line of a script. Stops at the first bad line: ExitBadInput and
    /// "script:LINE: message" on err.
    int run(std::istream& script);
    /// Runs one line; returns an empty string or the error message.
    std::string execute(std::string_view line);

    void event(std::string_view kind, std::span<const platform::EventField> fields) override;
    bool wants(std::string_view kind) const override { return filter_.empty() || filter_.contains(kind); }
    /// Frames the runner does not run itself (a window's, a demo's) pass their lines on
    /// when they end; the runner's own frames gather them into larger writes.
    void frameEnded() override;
    /// Writes out what has been printed so far.
    void flush();

private:
    struct Target;
    std::string resolve(std::string_view path, Target& out);
    /// The first live instance of the class, in creation order, or null.
    platform::Behaviour* firstInstance(const platform::ClassInfo& cls) const;
    void readPath(const Target& t, JsonLine& json);
    std::string writePath(const Target& t, std::string_view value);
    void writeStore(JsonLine& json);
    void step();
    /// Queues the finished line_ for output; lines go out in large writes and at flush().
    void emitLine();

    /// Writes the gathered lines to out_ (without flushing it).
    void writePending();

    std::string framePrefix_;        ///< `{"frame":F,"event":` of the frame prefixFrame_
    std::uint64_t prefixFrame_ = 0;
    bool stepping_ = false;          ///< the runner runs frames itself, in a command
    platform::Engine& engine_;
    std::ostream& out_;
    std::ostream& err_;
    JsonLine line_;
    std::set<std::string, std::less<>> filter_;
    float dt_ = 1.0f / 60.0f;
    std::unique_ptr<Autopilot> autopilot_;
};

/// Sets up an engine for `options` (store, presets, device), runs the script and returns
/// the exit status. `script` may be null: then it runs `defaultScript`.
int runSession(const Options& options, std::istream* script, std::string_view defaultScript, std::ostream& out,
               std::ostream& err);

/// Applies `options.device` to the engine's device; false (with a message on err) at the
/// first bad one, before anything runs.
bool applyDeviceSettings(const Options& options, platform::Engine& engine, std::ostream& err);

/// "Start" when it exists, else the first scene of the folder, else empty.
std::string defaultScene(const std::filesystem::path& sceneDir);

}  // namespace sim
