// Recorder and Replay: the window's inputs as runner script lines.
#include "desktop/recording.h"

#include <charconv>

#include "platform/device.h"

namespace desktop {

Recorder::Recorder(const std::filesystem::path& file, std::uint64_t seed, platform::Engine& engine,
                   std::string_view scene)
    : out_(file) {
    // When the file cannot be opened, input() and finish() do nothing either, and ok() is false.
    if (!out_) return;
    put("# Stand Clear, recorded in the window. Replay headless: standclear sim ", file.filename().string(), "\n");
    put("seed ", seed, "\n");
    put("month ", engine.device().localMonth(), "\n");
    for (const auto& [key, value] : engine.store().values()) put("store ", key, " ", value, "\n");
    put("load ", scene, "\n");
}

// `framesRun` is the run's total, and the script gets the difference from what it has already
// waited. Inputs at 120, 120 and 150 give `frames 120`, two inputs, `frames 30`, one input.
void Recorder::input(std::uint64_t framesRun, platform::InputKind kind, std::string_view button) {
    if (!out_) return;
    if (framesRun > written_) {
        put("frames ", framesRun - written_, "\n");
        written_ = framesRun;
    }
    const char* what = kind == platform::InputKind::Click ? "click" : kind == platform::InputKind::Down ? "down" : "up";
    put(what, " ", button, "\n");
}

void Recorder::finish(std::uint64_t framesRun) {
    if (!out_) return;
    if (framesRun > written_) put("frames ", framesRun - written_, "\n");
    written_ = framesRun;
    put("dump\n");
    out_.flush();
}

// Adds the closing lines to a copy and leaves `written_` alone, so recording can go on afterwards.
std::string Recorder::soFar(std::uint64_t framesRun) const {
    std::string s = text_.str();
    if (framesRun > written_) s += "frames " + std::to_string(framesRun - written_) + "\n";
    return s + "dump\n";
}

bool Replay::open(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    // Every line is kept, blank ones too, so that a position in `lines_` gives the file's line
    // number in messages.
    for (std::string line; std::getline(in, line);) {
        std::string_view rest(line);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
        std::uint64_t n = 0;
        if (rest.substr(0, 7) == "frames ") {
            std::string_view num = rest.substr(7);
            // A bad count adds nothing here; beforeFrame() reports it on reaching the line.
            if (std::from_chars(num.data(), num.data() + num.size(), n).ec == std::errc()) total_ += n;
        }
        lines_.push_back(std::move(line));
    }
    // The loop also ends on a read error, which must not pass for the end of the script.
    if (in.bad()) {
        error = "cannot read " + file.string() + " to its end";
        return false;
    }
    return true;
}

// Called once before each logic frame. `frames 3` ends this call with two frames still to wait;
// the next two calls only count them down, and the fourth goes on with the lines after it.
std::string Replay::beforeFrame() {
    if (waiting_ > 0) {
        --waiting_;
        ++done_;
        return {};
    }
    while (next_ < lines_.size()) {
        const std::string& line = lines_[next_++];
        std::string_view rest(line);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
        if (rest.substr(0, 7) == "frames ") {
            std::uint64_t n = 0;
            std::string_view num = rest.substr(7);
            auto r = std::from_chars(num.data(), num.data() + num.size(), n);
            // `next_` is already past the line, which makes it the one-based number.
            if (r.ec != std::errc()) return "replay line " + std::to_string(next_) + ": bad frames count";
            if (n == 0) continue;
            waiting_ = n - 1;  // this frame is the first of them
            ++done_;
            runner_.flush();
            return {};
        }
        std::string error = runner_.execute(line);
        if (!error.empty()) return "replay line " + std::to_string(next_) + ": " + error;
    }
    // The script has run out: this frame is not counted in `done_`.
    runner_.flush();
    return {};
}

}  // namespace desktop
