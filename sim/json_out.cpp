// JSON line writer: strings escaped, reals in their shortest round-trip form.
#include "sim/json_out.h"

#include <array>
#include <charconv>
#include <cmath>

namespace sim {

namespace {

/// The length of the well-formed UTF-8 sequence at the front of `s` (1 to 4), or 0 when its
/// first byte starts none: a stray continuation byte, an overlong form, a surrogate, past U+10FFFF.
std::size_t utf8Length(std::string_view s) {
    auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    auto cont = [&](std::size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
    unsigned char c = byte(0);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (c == 0xE0 && byte(1) < 0xA0) return 0;  // overlong
        if (c == 0xED && byte(1) >= 0xA0) return 0;  // a surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (c == 0xF0 && byte(1) < 0x90) return 0;  // overlong
        if (c == 0xF4 && byte(1) >= 0x90) return 0;  // past U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view s) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Plain printable ASCII, nearly every byte of every line, goes out a run at a time.
        std::size_t run = i;
        while (run < s.size()) {
            auto c = static_cast<unsigned char>(s[run]);
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
            ++run;
        }
        if (run > i) {
            out.append(s.data() + i, run - i);
            i = run;
            if (i == s.size()) break;
        }
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // Texts come from outside (store keys, labels set by a script): a byte that is
            // not UTF-8 becomes U+FFFD, so every line stays valid JSON.
            std::size_t n = utf8Length(s.substr(i));
            if (n == 0) {
                out += "\\ufffd";
            } else {
                out.append(s.substr(i, n));
                i += n - 1;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

namespace {
/// Bytes that go into a JSON string as they are: printable ASCII but the quote and the backslash.
constexpr auto kPlain = [] {
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 0x80; ++c) t[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return t;
}();
}  // namespace

void JsonLine::escaped(std::string_view s) {
    // Room for the worst case is made once (an escape is at most six bytes for one), then
    // plain printable ASCII, still most of the text, is copied as it is.
    static const char* hex = "0123456789abcdef";
    char* out = room(s.size() * 6 + 2);
    char* const begin = out;
    *out++ = '"';
    const char* p = s.data();
    const std::size_t n = s.size();
    std::size_t plain = 0;
    while (plain < n && kPlain[static_cast<unsigned char>(p[plain])]) ++plain;
    std::memcpy(out, p, plain);
    out += plain;
    for (std::size_t i = plain; i < n; ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (kPlain[c]) {
            *out++ = static_cast<char>(c);
            continue;
        }
        if (c >= 0x80) {
            // A byte that is not part of a UTF-8 character becomes U+FFFD.
            std::size_t n = utf8Length(s.substr(i));
            if (n == 0) {
                std::memcpy(out, "\\ufffd", 6);
                out += 6;
            } else {
                std::memcpy(out, s.data() + i, n);
                out += n;
                i += n - 1;
            }
            continue;
        }
        *out++ = '\\';
        switch (c) {
            case '"': *out++ = '"'; break;
            case '\\': *out++ = '\\'; break;
            case '\n': *out++ = 'n'; break;
            case '\r': *out++ = 'r'; break;
            case '\t': *out++ = 't'; break;
            default:
                *out++ = 'u';
                *out++ = '0';
                *out++ = '0';
                *out++ = hex[c >> 4];
                *out++ = hex[c & 15];
        }
    }
    *out++ = '"';
    len_ += static_cast<std::size_t>(out - begin);
}

JsonLine& JsonLine::value(bool b) {
    if (b) put("true", 4);
    else put("false", 5);
    return *this;
}

JsonLine& JsonLine::value(std::int64_t i) {
    char* at = room(24);
    len_ += static_cast<std::size_t>(std::to_chars(at, at + 24, i).ptr - at);
    return *this;
}

JsonLine& JsonLine::value(float f) {
    if (!std::isfinite(f)) return null();
    char* at = room(32);
    len_ += static_cast<std::size_t>(std::to_chars(at, at + 32, f).ptr - at);
    return *this;
}

JsonLine& JsonLine::value(double d) {
    if (!std::isfinite(d)) return null();
    char* at = room(40);
    len_ += static_cast<std::size_t>(std::to_chars(at, at + 40, d).ptr - at);
    return *this;
}

JsonLine& JsonLine::value(platform::Vec3 v) {
    put('[');
    value(v.x);
    put(',');
    value(v.y);
    put(',');
    value(v.z);
    put(']');
    return *this;
}

JsonLine& JsonLine::null() {
    put("null", 4);
    return *this;
}

JsonLine& JsonLine::openObject() {
    put('{');
    first_ = true;
    return *this;
}

JsonLine& JsonLine::closeObject() {
    put('}');
    first_ = false;
    return *this;
}

}  // namespace sim
