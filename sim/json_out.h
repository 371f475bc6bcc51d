// Writing one JSON object per line without building a document first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace sim {

/// Appends JSON tokens to a reusable buffer; the caller writes the buffer out per line.
/// The buffer is written through a pointer, grown ahead of each token: a run prints
/// hundreds of thousands of lines.
class JsonLine {
public:
    void begin() {
        len_ = 0;
        put('{');
        first_ = true;
    }
    void end() { put("}\n", 2); }
    std::string_view text() const { return {buf_.data(), len_}; }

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
    /// Raw JSON text, already well formed: a value, or members of the open object.
    JsonLine& raw(std::string_view json);

private:
    void separator() {
        if (!first_) put(',');
        first_ = false;
    }
    /// Room for `n` more bytes at the end.
    char* room(std::size_t n) {
        if (len_ + n > buf_.size()) buf_.resize(std::max<std::size_t>(buf_.size() * 2, len_ + n + 256));
        return buf_.data() + len_;
    }
    void put(char c) { *room(1) = c, ++len_; }
    void put(const char* s, std::size_t n) {
        std::memcpy(room(n), s, n);
        len_ += n;
    }
    void string(std::string_view s);

    std::string buf_;       ///< its size is the room there is; len_ bytes are the line
    std::size_t len_ = 0;
    bool first_ = true;
};

/// `s` as a JSON string literal, quotes included.
void appendJsonString(std::string& out, std::string_view s);

}  // namespace sim
