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
    SettingsStore() = default;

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
    /// The last key read and what it found (a behaviour reads the same key every frame):
    /// the entry, or null when there is none. Entries are never removed while the store
    /// lives; a set of a key that was missing forgets it. A copy or a move of the store
    /// starts without it, since the entry belongs to the store it was read from.
    struct LastRead {
        std::string key;
        const std::pair<const std::string, std::int32_t>* entry = nullptr;
        bool valid = false;

        LastRead() { key.reserve(32); }
        ~LastRead() = default;
        LastRead(const LastRead& /*other*/) : LastRead() {}
        LastRead(LastRead&& o) noexcept : key(std::move(o.key)) { o.valid = false; }
        LastRead& operator=(const LastRead& o) {
            if (this != &o) valid = false;
            return *this;
        }
        LastRead& operator=(LastRead&& o) noexcept {
            key.swap(o.key);
            valid = o.valid = false;
            return *this;
        }
    };
    mutable LastRead last_;
};

}  // namespace platform
