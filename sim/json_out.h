// Writing one JSON object per line without building a document first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace sim {

/// Appends JSON tokens to a reusable buffer; the caller writes the buffer out per line.
class JsonLine {
public:
    void begin() { buf_.clear(); buf_ += '{'; first_ = true; }
    void end() { buf_ += "}\n"; }
    const std::string& text() const { return buf_; }

    JsonLine& key(std::string_view k);
    JsonLine& value(std::string_view s);
    JsonLine& value(const char* s) { return value(std::string_view(s)); }
    JsonLine& value(bool b);
    JsonLine& value(std::int64_t i);
    JsonLine& value(float f);
    JsonLine& value(double d);
    JsonLine& value(platform::Vec3 v);
    JsonLine& null();
    /// Opens a nested object: the next keys go inside until closeObject.
    JsonLine& openObject();
    JsonLine& closeObject();
    /// Raw JSON text, already well formed.
    JsonLine& raw(std::string_view json);

private:
    void separator();
    std::string buf_;
    bool first_ = true;
};

/// `s` as a JSON string literal, quotes included.
void appendJsonString(std::string& out, std::string_view s);

}  // namespace sim
