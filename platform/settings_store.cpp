#include "platform/settings_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

namespace platform {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string errnoText(int err) { return std::generic_category().message(err); }

void emit(const SettingsStore::Warning& warn, const std::string& line) {
    if (warn) {
        warn(line);
    } else {
        std::cerr << line << '\n';
    }
}

}  // namespace

int readRegularFile(const fs::path& file, std::string& out) {
    // Non-blocking, so that opening a FIFO returns at once; the type is checked on what was opened.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return kNotARegularFile;
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return err;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return 0;
}

namespace {

// Writes all of `data`, retrying short writes. Returns the errno on failure, 0 on success.
int writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

std::optional<std::int32_t> asInt32(const json& value) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(hi)) return static_cast<std::int32_t>(u);
    } else if (value.is_number_integer()) {
        auto i = value.get<std::int64_t>();
        if (i >= lo && i <= hi) return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
}

// Parses the file's text. On failure returns false and describes the problem;
// `out` is only filled when the whole file is good.
bool parseValues(const std::string& text, std::map<std::string, std::int32_t, std::less<>>& out,
                 std::string& problem) {
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        problem = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        problem = "not a JSON object";
        return false;
    }
    std::map<std::string, std::int32_t, std::less<>> parsed;
    for (const auto& [key, value] : doc.items()) {
        auto number = asInt32(value);
        if (!number) {
            problem = "value of " + json(key).dump() + " is not a 32-bit integer";
            return false;
        }
        parsed[key] = *number;
    }
    out = std::move(parsed);
    return true;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames a bad file to <file>.corrupt-<time>[-N] so the player can still recover it.
// The name is checked before renaming; only another process racing us could collide.
std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + timestamp();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        fs::path aside = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        std::error_code ec;
        if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found) continue;
        if (::rename(file.c_str(), aside.c_str()) == 0) return aside;
        error = errnoText(errno);
        return std::nullopt;
    }
    error = "no free name to move it to";
    return std::nullopt;
}

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Makes the rename itself durable. Some filesystems refuse to sync a folder; the
// file's own data is already on disk by then, so this is best effort.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes a temp file beside the target, syncs it and renames it over the target, so a
// crash at any point leaves either the old file or the new one, never a mix.
bool writeSettings(const fs::path& file, const std::map<std::string, std::int32_t, std::less<>>& values,
                   const SettingsStore::Warning& warn) {
    const fs::path folder = folderOf(file);
    const fs::path temp = file.string() + ".tmp-" + std::to_string(::getpid());

    auto fail = [&](const char* step, int err) {
        ::unlink(temp.c_str());
        emit(warn, "settings: could not save " + file.string() + " (" + step + ": " +
                        errnoText(err) + ")");
        return false;
    };

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail("creating its folder", ec.value());

    json doc(json::value_t::object);   // std::map-backed, so keys come out sorted
    for (const auto& [key, value] : values) doc[key] = value;
    // Keys are chosen by the game, but a stray byte must not make saving throw.
    const std::string text = doc.dump(4, ' ', false, json::error_handler_t::replace) + "\n";

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("creating a temporary file", errno);
    if (int err = writeAll(fd, text); err != 0) {
        ::close(fd);
        return fail("writing", err);
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        return fail("flushing", err);
    }
    if (::close(fd) != 0) return fail("closing", errno);
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("replacing the old file", errno);

    syncFolder(folder);
    return true;
}

// A save killed between writing its temp file and the rename leaves FILE.tmp-PID behind.
// Those of processes that are gone are removed; a live process may still be saving.
void removeStaleTemps(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code typeError;
        if (it->symlink_status(typeError).type() == fs::file_type::regular) ::unlink(it->path().c_str());
    }
}

}  // namespace

SettingsStore SettingsStore::open(const fs::path& file, const Warning& warn) {
    SettingsStore store;
    store.file_ = file;
    store.warn_ = warn;

    removeStaleTemps(file);
    std::string text;
    std::string problem;
    if (int err = readRegularFile(file, text); err != 0) {
        // A missing file (or a folder chain that does not exist yet) is a first run.
        if (err == ENOENT || err == ENOTDIR) return store;
        problem = err == kNotARegularFile ? "not a regular file" : "cannot be read: " + errnoText(err);
    } else if (parseValues(text, store.values_, problem)) {
        return store;
    }

    const std::string what = "settings: " + file.string() + " is unusable (" + problem + ")";
    std::string moveError;
    if (auto aside = moveAside(file, moveError)) {
        emit(warn, what + "; kept it as " + aside->string() + " and started from defaults");
    } else {
        // Saving now would destroy the only copy of the player's data.
        store.writable_ = false;
        emit(warn, what + " and it could not be moved aside (" + moveError +
                       "); started from defaults and will not save over it");
    }
    return store;
}

fs::path SettingsStore::defaultFile() {
    const fs::path leaf = fs::path("standclear") / "settings.json";
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / leaf;
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return fs::path(home) / ".local" / "share" / leaf;
    }
    // No home at all (some service accounts): keep data next to where the game runs.
    // Anchor it now so a later change of working folder does not lose the file.
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    return (ec ? fs::path(".") : here) / "standclear-data" / "settings.json";
}

std::int32_t SettingsStore::get(std::string_view key) const {
    if (last_.valid && key == last_.key) return last_.entry ? last_.entry->second : 0;
    auto it = values_.find(key);
    last_.key.assign(key);
    last_.entry = it == values_.end() ? nullptr : &*it;
    last_.valid = true;
    return last_.entry ? last_.entry->second : 0;
}

void SettingsStore::set(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        last_.valid = false;   // it may have been read as missing
        values_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
}

bool SettingsStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

bool SettingsStore::save() {
    bool ok = true;
    if (file_ && !writable_) {
        emit(warn_, "settings: not saving " + file_->string() +
                        " because the unusable file there could not be moved aside");
        ok = false;
    } else if (file_) {
        ok = writeSettings(*file_, values_, warn_);
    }
    if (observer_) observer_(*this);
    return ok;
}

}  // namespace platform
