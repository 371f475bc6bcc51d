// The real executable as a child process, for tests that play the game's own scenes
// through `standclear sim`: a whole session with its output, or one driven line by line.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

extern char** environ;

namespace simchild {

namespace fs = std::filesystem;
using nlohmann::json;

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

/// The environment without STANDCLEAR_SCENES (the binary must use the repository's
/// scenes) and, when asked, without a display (no window may open, whatever the shell has).
inline std::vector<char*> cleanEnvironment(bool withoutDisplay = false) {
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "STANDCLEAR_SCENES=", 18) == 0) continue;
        if (withoutDisplay && (std::strncmp(*e, "DISPLAY=", 8) == 0 || std::strncmp(*e, "WAYLAND_DISPLAY=", 16) == 0))
            continue;
        env.push_back(*e);
    }
    env.push_back(nullptr);
    return env;
}

struct Run {
    int exit = -1;       ///< -1 when it did not exit normally
    std::string out, err;
};

/// Runs `standclear ARGS...` with `stdinText` on standard input; input and output go
/// through files in `work`, so nothing can block.
inline Run runStandclear(const fs::path& work, std::vector<std::string> args, const std::string& stdinText,
                         bool withoutDisplay = false) {
    const fs::path in = work / "stdin.txt", out = work / "stdout.txt", err = work / "stderr.txt";
    writeFile(in, stdinText);
    std::vector<std::string> argv = {STANDCLEAR_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    auto env = cleanEnvironment(withoutDisplay);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    Run r;
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << cargv[0] << ": " << std::strerror(rc);
        return r;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

struct SimResult {
    int exit = -1;
    std::string out, err;
    std::vector<json> lines;

    /// Lines that are events of this kind.
    std::vector<json> events(const std::string& kind) const {
        std::vector<json> o;
        for (const auto& l : lines)
            if (l.value("event", "") == kind) o.push_back(l);
        return o;
    }
    /// The scenes loaded, in order.
    std::vector<std::string> scenes() const {
        std::vector<std::string> o;
        for (const auto& e : events("scene")) o.push_back(e["name"]);
        return o;
    }
    /// The value of every `get PATH` answer, in order.
    std::vector<json> gets(const std::string& path) const {
        std::vector<json> o;
        for (const auto& l : lines)
            if (l.value("get", "") == path) o.push_back(l["value"]);
        return o;
    }
    /// Every `dump` line, in order.
    std::vector<json> dumps() const {
        std::vector<json> o;
        for (const auto& l : lines)
            if (l.contains("fields")) o.push_back(l);
        return o;
    }
};

/// Runs `standclear sim ARGS...` with `script` on standard input; output through files,
/// so nothing can block.
inline SimResult runSim(const fs::path& work, std::vector<std::string> args, const std::string& script) {
    args.insert(args.begin(), "sim");
    Run run = runStandclear(work, std::move(args), script);
    SimResult r;
    r.exit = run.exit;
    r.out = std::move(run.out);
    r.err = std::move(run.err);
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        json j = json::parse(line, nullptr, false);
        EXPECT_TRUE(!j.is_discarded() && j.is_object()) << "not a JSON line: " << line;
        if (!j.is_discarded()) r.lines.push_back(std::move(j));
    }
    return r;
}

/// `standclear sim` fed one line at a time through a pipe, its answers read back as they
/// come: the runner flushes after every command, so the test knows which frame it is at.
class LiveSim {
public:
    explicit LiveSim(std::vector<std::string> args) {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) {
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
            return;
        }
        std::vector<std::string> argv = {STANDCLEAR_BINARY, "sim"};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.push_back("-");
        std::vector<char*> cargv;
        for (auto& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        auto env = cleanEnvironment();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        int rc = posix_spawn(&pid_, cargv[0], &actions, nullptr, cargv.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in_ = toChild[1];
        out_ = ::fdopen(fromChild[0], "r");
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << cargv[0] << ": " << std::strerror(rc);
            pid_ = -1;
        }
    }
    ~LiveSim() {
        if (pid_ > 0) kill();
        if (in_ >= 0) ::close(in_);
        if (out_) std::fclose(out_);
    }
    /// Sends script lines; does not wait.
    void send(const std::string& lines) {
        const char* p = lines.data();
        std::size_t left = lines.size();
        while (left > 0) {
            ssize_t n = ::write(in_, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    /// Reads lines until one has this key ("get", "until", "fields"); false at the end.
    bool waitFor(const std::string& key) {
        char* line = nullptr;
        std::size_t cap = 0;
        bool found = false;
        while (!found && ::getline(&line, &cap, out_) > 0) {
            json j = json::parse(line, nullptr, false);
            found = j.is_object() && j.contains(key);
        }
        std::free(line);
        return found;
    }
    /// SIGKILL, and waits for the child to be gone.
    void kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    FILE* out_ = nullptr;
};

}  // namespace simchild
