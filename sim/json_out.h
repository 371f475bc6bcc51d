// Writing one JSON object per line without building a document first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace sim {

/// Appends JSON tokens to a reusable buffer of lines. A line is begun, written and then
/// either kept (commit) or dropped by the next begin; the kept lines wait in the same buffer
/// until the caller writes them out and clears them, so no line is copied on its way out.
/// The buffer is written through a pointer, grown ahead of each token: a run prints
/// hundreds of thousands of lines.
class JsonLine {
public:
    void begin() {
        len_ = kept_;
        put('{');
        first_ = true;
    }
    void end() { put("}\n", 2); }
    /// Room made ahead for `n` bytes of lines.
    void reserve(std::size_t n) {
        if (buf_.size() < n) buf_.resize(n);
    }
    /// The line being written.
    std::string_view text() const { return {buf_.data() + kept_, len_ - kept_}; }
    /// Keeps the line being written (ended or not) with the lines before it.
    void commit() { kept_ = len_; }
    /// The kept lines, in order.
    std::string_view lines() const { return {buf_.data(), kept_}; }
    /// Forgets the kept lines; a line being written stays.
    void clearLines() {
        std::memmove(buf_.data(), buf_.data() + kept_, len_ - kept_);
        len_ -= kept_;
        kept_ = 0;
    }

    JsonLine& key(std::string_view k) {
        separator();
        string(k);
        put(':');
        return *this;
    }
    JsonLine& value(std::string_view s) {
        string(s);
        return *this;
    }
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
    JsonLine& raw(std::string_view json) {
        put(json.data(), json.size());
        first_ = false;  // what follows in this object is another member
        return *this;
    }

private:
    void separator() {
        if (!first_) put(',');
        first_ = false;
    }
    /// Room for `n` more bytes at the end.
    char* room(std::size_t n) {
        if (len_ + n > buf_.size()) [[unlikely]]
            grow(n);
        return buf_.data() + len_;
    }
    [[gnu::noinline]] void grow(std::size_t n) {
        buf_.resize(std::max<std::size_t>(buf_.size() * 2, len_ + n + 256));
    }
    void put(char c) { *room(1) = c, ++len_; }
    void put(const char* s, std::size_t n) {
        std::memcpy(room(n), s, n);
        len_ += n;
    }
    /// `s` as a string literal. Nearly every text is a short word of printable ASCII: it is
    /// checked and copied a word at a time here (the last, shorter piece as two that overlap),
    /// and anything else is escaped out of line.
    void string(std::string_view s) {
        const std::size_t n = s.size();
        char* const out = room(n + 2);
        const char* p = s.data();
        out[0] = '"';
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8)
            if (!copyPlain<std::uint64_t>(p + i, out + 1 + i)) return escaped(s);
        if (const std::size_t left = n - i; left >= 4) {
            if (!copyPlain<std::uint32_t>(p + i, out + 1 + i) || !copyPlain<std::uint32_t>(p + n - 4, out + 1 + n - 4))
                return escaped(s);
        } else if (left > 0) {
            // One, two or three bytes: the first, the middle and the last cover them.
            const auto a = static_cast<unsigned char>(p[i]), b = static_cast<unsigned char>(p[i + left / 2]),
                       c = static_cast<unsigned char>(p[n - 1]);
            if (!plainByte(a) || !plainByte(b) || !plainByte(c)) return escaped(s);
            out[1 + i] = static_cast<char>(a);
            out[1 + i + left / 2] = static_cast<char>(b);
            out[n] = static_cast<char>(c);
        }
        out[n + 1] = '"';
        len_ += n + 2;
    }
    static bool plainByte(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }
    /// Copies a word of bytes from `from` to `to` when all are printable ASCII other than the
    /// quote and the backslash.
    template <class Word>
    static bool copyPlain(const char* from, char* to) {
        constexpr Word ones = static_cast<Word>(0x0101010101010101u), highs = static_cast<Word>(0x8080808080808080u);
        Word w;
        std::memcpy(&w, from, sizeof w);
        // Among bytes below 0x80 each difference sets a high bit exactly when some byte is one
        // to escape (a borrow only runs on from such a byte); a byte of 0x80 or more sets its
        // own high bit.
        const Word control = w - ones * 0x20;
        const Word quote = (w ^ (ones * '"')) - ones;
        const Word backslash = (w ^ (ones * '\\')) - ones;
        if (((w | control | quote | backslash) & highs) != 0) return false;
        std::memcpy(to, &w, sizeof w);
        return true;
    }
    [[gnu::noinline]] void escaped(std::string_view s);

    std::string buf_;        ///< its size is the room there is; len_ bytes are written
    std::size_t len_ = 0;
    std::size_t kept_ = 0;   ///< the first kept_ bytes are the kept lines
    bool first_ = true;
};

/// `s` as a JSON string literal, quotes included.
void appendJsonString(std::string& out, std::string_view s);

}  // namespace sim
