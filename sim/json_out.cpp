// JSON line writer: strings escaped, reals in their shortest round-trip form.
#include "sim/json_out.h"

#include <charconv>
#include <cmath>

namespace sim {

void appendJsonString(std::string& out, std::string_view s) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (unsigned char c : s) {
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
