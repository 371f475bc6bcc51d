// JSON line writer: strings escaped, reals in their shortest round-trip form.
#include "sim/json_out.h"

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

void JsonLine::separator() {
    if (!first_) buf_ += ',';
    first_ = false;
}

JsonLine& JsonLine::key(std::string_view k) {
    separator();
    appendJsonString(buf_, k);
    buf_ += ':';
    return *this;
}

JsonLine& JsonLine::value(std::string_view s) {
    appendJsonString(buf_, s);
    return *this;
}

JsonLine& JsonLine::value(bool b) {
    buf_ += b ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::value(std::int64_t i) {
    char tmp[24];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, i);
    buf_.append(tmp, r.ptr);
    return *this;
}

JsonLine& JsonLine::value(float f) {
    if (!std::isfinite(f)) return null();
    char tmp[32];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, f);
    buf_.append(tmp, r.ptr);
    return *this;
}

JsonLine& JsonLine::value(double d) {
    if (!std::isfinite(d)) return null();
    char tmp[40];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, d);
    buf_.append(tmp, r.ptr);
    return *this;
}

JsonLine& JsonLine::value(platform::Vec3 v) {
    buf_ += '[';
    value(v.x);
    buf_ += ',';
    value(v.y);
    buf_ += ',';
    value(v.z);
    buf_ += ']';
    return *this;
}

JsonLine& JsonLine::null() {
    buf_ += "null";
    return *this;
}

JsonLine& JsonLine::openObject() {
    buf_ += '{';
    first_ = true;
    return *this;
}

JsonLine& JsonLine::closeObject() {
    buf_ += '}';
    first_ = false;
    return *this;
}

JsonLine& JsonLine::raw(std::string_view json) {
    buf_ += json;
    return *this;
}

}  // namespace sim
