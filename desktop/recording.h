// Writing what the player did as a `sim` script, and playing such a script back in the window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "sim/runner.h"

namespace desktop {

/// Records a session as a script that `standclear sim FILE` replays headless: the seed,
/// the month, the settings the run started with, the scene, then every input at its frame.
class Recorder {
public:
    Recorder(const std::filesystem::path& file, std::uint64_t seed, platform::Engine& engine, std::string_view scene);
    bool ok() const { return static_cast<bool>(out_); }
    /// An input queued now: it reaches the game in the next frame.
    void input(std::uint64_t framesRun, platform::InputKind kind, std::string_view button);
    /// Closes the script after `framesRun` frames.
    void finish(std::uint64_t framesRun);
    /// The script as it would read if the run ended after `framesRun` frames (for sharing
    /// a run while it goes on).
    std::string soFar(std::uint64_t framesRun) const;

private:
    template <class... T>
    void put(const T&... parts) {
        (out_ << ... << parts);
        (text_ << ... << parts);
    }
    std::ofstream out_;
    std::ostringstream text_;
    std::uint64_t written_ = 0;  ///< frames the script has run so far
};

/// Plays a recorded script in the window at the window's pace: `frames N` waits N logic
/// frames; every other line runs through the headless runner's commands.
class Replay {
public:
    explicit Replay(sim::Runner& runner) : runner_(runner) {}
    /// Reads the script; false (with `error`) when it cannot be read.
    bool open(const std::filesystem::path& file, std::string& error);
    /// Runs the lines due before the next frame. Returns an error message, or empty.
    std::string beforeFrame();
    bool done() const { return next_ >= lines_.size() && waiting_ == 0; }
    /// Frames the script's `frames` lines wait in all, and how many of them have begun.
    std::uint64_t totalFrames() const { return total_; }
    std::uint64_t framesDone() const { return done_; }

private:
    sim::Runner& runner_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    std::uint64_t waiting_ = 0;
    std::uint64_t total_ = 0;
    std::uint64_t done_ = 0;
};

}  // namespace desktop
