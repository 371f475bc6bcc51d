// The persistent key to 32-bit integer store that carries menu choices and progress.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// What readRegularFile returns for a path that is there but is no regular file.
inline constexpr int kNotARegularFile = -1;

/// Reads a whole regular file into `out`. Returns 0, an errno, or kNotARegularFile for a
/// FIFO, device, socket or folder, which is refused without reading (a FIFO would block).
int readRegularFile(const std::filesystem::path& file, std::string& out);

/// Key to integer settings store. A missing key reads 0. Setting never touches the
/// disk; save() writes everything set so far, atomically (write, flush, rename), so a
/// crash while saving leaves the previously saved file intact.
class SettingsStore {
public:
    using Warning = std::function<void(std::string_view)>;      ///< receives one-line warnings
    using SaveObserver = std::function<void(const SettingsStore&)>; ///< told after every save

    /// In-memory store: save() only notifies the observer.
    SettingsStore() { lastKey_.reserve(32); }
    // The last key read is kept with a pointer into this store's own values: a copy or a
    // move starts without it.
    SettingsStore(const SettingsStore& o)
        : values_(o.values_), file_(o.file_), writable_(o.writable_), warn_(o.warn_), observer_(o.observer_) {
        lastKey_.reserve(32);
    }
    SettingsStore(SettingsStore&& o) noexcept
        : values_(std::move(o.values_)), file_(std::move(o.file_)), writable_(o.writable_), warn_(std::move(o.warn_)),
          observer_(std::move(o.observer_)), lastKey_(std::move(o.lastKey_)) {
        o.lastValid_ = false;
    }
    SettingsStore& operator=(const SettingsStore& o) {
        if (this != &o) *this = SettingsStore(o);
        return *this;
    }
    SettingsStore& operator=(SettingsStore&& o) noexcept {
        if (this != &o) {
            values_ = std::move(o.values_);
            file_ = std::move(o.file_);
            writable_ = o.writable_;
            warn_ = std::move(o.warn_);
            observer_ = std::move(o.observer_);
            lastKey_.swap(o.lastKey_);
            lastValid_ = o.lastValid_ = false;
        }
        return *this;
    }
    ~SettingsStore() = default;

    /// Store backed by `file`. A missing file starts empty. A corrupt or unreadable file,
    /// or anything there that is not a regular file, is reported through `warn`, moved aside (never overwritten) and the store starts
    /// from defaults.
    static SettingsStore open(const std::filesystem::path& file, const Warning& warn);

    /// Default location of the settings file: $XDG_DATA_HOME/standclear/settings.json,
    /// or ~/.local/share/standclear/settings.json.
    static std::filesystem::path defaultFile();

    std::int32_t get(std::string_view key) const;   ///< 0 when the key was never set
    void set(std::string_view key, std::int32_t value);
    bool has(std::string_view key) const;
    /// Writes the whole store. Returns false (after a warning) when the disk write failed;
    /// the values stay in memory either way.
    bool save();

    const std::map<std::string, std::int32_t, std::less<>>& values() const { return values_; }
    const std::optional<std::filesystem::path>& file() const { return file_; }
    void onSave(SaveObserver observer) { observer_ = std::move(observer); }
    void setWarning(Warning warn) { warn_ = std::move(warn); }

private:
    std::map<std::string, std::int32_t, std::less<>> values_;
    std::optional<std::filesystem::path> file_;
    bool writable_ = true;   ///< false when an unreadable file could not be moved aside
    Warning warn_;
    SaveObserver observer_;
    // The last key read and what it found (a behaviour reads the same key every frame):
    // the entry, or null when there is none. Entries are never removed while the store
    // lives; a set of a key that was missing forgets it.
    mutable std::string lastKey_;
    mutable const std::pair<const std::string, std::int32_t>* lastRead_ = nullptr;
    mutable bool lastValid_ = false;
};

}  // namespace platform
