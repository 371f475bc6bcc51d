// What the fuzz targets share: a private scratch folder, and scripts held to a few frames.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

/// A folder of this process's own, made on first use (a forked fuzzing job has its own).
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "sc-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    return dir;
}

inline void writeBytes(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

/// The repository's scene folder, which the script and replay targets play in.
inline std::filesystem::path sceneDir() { return STANDCLEAR_SCENE_DIR; }

namespace detail {

inline std::string_view skipBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    return s;
}

/// The line without its comment, as the runner reads it: '#' outside a quoted text starts one.
inline std::string_view withoutComment(std::string_view s) {
    bool quoted = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && quoted) ++i;
        else if (s[i] == '"') quoted = !quoted;
        else if (s[i] == '#' && !quoted) return s.substr(0, i);
    }
    return s;
}

/// One word, quoted text or bracketed list, as the runner splits its lines.
inline std::string_view token(std::string_view& s) {
    s = skipBlanks(s);
    std::size_t end = 0;
    if (s.empty()) return {};
    if (s.front() == '"') {
        end = 1;
        while (end < s.size() && s[end] != '"') end += s[end] == '\\' ? 2 : 1;
        end = std::min(end + 1, s.size());
    } else if (s.front() == '[') {
        end = s.find(']');
        end = end == std::string_view::npos ? s.size() : end + 1;
    } else {
        end = std::min(s.find_first_of(" \t"), s.size());
    }
    std::string_view t = s.substr(0, end);
    s.remove_prefix(end);
    return t;
}

}  // namespace detail

/// The script with every wait held to `cap` frames: a `frames N` line runs at most `cap`,
/// an `until` line waits at most `cap`. A fuzzed "frames 99999999" would only measure how
/// long the game can run, which the soak test does; the parsing is what is looked at here.
inline std::string boundFrames(std::string_view script, std::uint64_t cap) {
    std::string out;
    out.reserve(script.size() + 16);
    const std::string capText = std::to_string(cap);
    while (!script.empty()) {
        const std::size_t nl = script.find('\n');
        std::string_view line = detail::withoutComment(script.substr(0, nl));
        script.remove_prefix(nl == std::string_view::npos ? script.size() : nl + 1);
        std::string_view rest = line;
        const std::string_view cmd = detail::token(rest);
        if (cmd == "frames") {
            std::uint64_t n = 0;
            std::string_view num = detail::skipBlanks(rest);
            auto r = std::from_chars(num.data(), num.data() + num.size(), n);
            if (r.ec == std::errc::result_out_of_range || (r.ec == std::errc() && n > cap)) {
                out.append("frames ").append(capText).append(num.substr(static_cast<std::size_t>(r.ptr - num.data())));
                out += '\n';
                continue;
            }
        } else if (cmd == "until") {
            // PATH VALUE [N]: a third word is the limit; without it one is added.
            detail::token(rest);
            if (detail::token(rest).empty()) {  // no value: the runner refuses the line
                out.append(line);
                out += '\n';
                continue;
            }
            std::string_view limit = detail::skipBlanks(rest);
            out.append(line.substr(0, line.size() - limit.size()));
            out.append(limit.empty() ? " " + capText : capText);
            out += '\n';
            continue;
        }
        out.append(line);
        out += '\n';
    }
    return out;
}

}  // namespace fuzz
