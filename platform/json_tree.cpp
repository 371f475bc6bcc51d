// Reading a JSON text into one block of nodes: a quick strict reader for the usual text,
// and nlohmann's parser through its event (SAX) interface for everything else.
#include "platform/json_tree.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

namespace platform {

using json_tree_detail::Kind;
using json_tree_detail::Node;

static_assert(sizeof(Node) == 32, "a node stays small: a scene file has thousands");

namespace {

/// Builds the nodes bottom-up: a value waits on a stack until its container closes, then
/// the container's elements move to the tree together, so each container's are adjacent.
class Builder {
public:
    Builder(char* chars, std::size_t room, std::vector<Node>& nodes, std::size_t maxDepth)
        : chars_(chars), room_(room), nodes_(nodes), maxDepth_(maxDepth) {
        stack_.reserve(256);
        open_.reserve(64);
    }

    /// Where the next string is unescaped into. The room is the text's length, and unescaped
    /// text is never longer than its source, so the strings of a whole text fit.
    char* cursor() { return chars_ + used_; }
    /// The string written from `start` (a cursor) up to `end`.
    std::string_view written(char* start, char* end) {
        used_ = static_cast<std::size_t>(end - chars_);
        return {start, static_cast<std::size_t>(end - start)};
    }
    bool keep(std::string_view s, std::string_view& out) {
        if (s.size() > room_ - used_) return false;  // cannot be: stop
        char* start = cursor();
        std::memcpy(start, s.data(), s.size());
        out = written(start, start + s.size());
        return true;
    }

    Node* push(Kind kind) {
        Node& n = stack_.emplace_back();
        n.kind = kind;
        n.keyAt = keyAt_;
        n.keyLength = keyLength_;
        keyLength_ = 0;
        return &n;
    }
    void key(std::string_view k) {
        keyAt_ = at(k);
        keyLength_ = static_cast<std::uint32_t>(k.size());
    }
    /// Where a string written here starts among the characters.
    std::uint32_t at(std::string_view s) const { return static_cast<std::uint32_t>(s.data() - chars_); }
    void text(std::string_view s) {
        Node* n = push(Kind::String);
        n->first = at(s);
        n->count = static_cast<std::uint32_t>(s.size());
    }

    bool open(Kind kind) {
        if (open_.size() >= maxDepth_) return false;
        push(kind);
        open_.push_back(static_cast<std::uint32_t>(stack_.size() - 1));
        return true;
    }

    bool close() {
        if (open_.empty()) return false;
        const std::size_t at = open_.back();
        open_.pop_back();
        auto first = stack_.begin() + static_cast<std::ptrdiff_t>(at + 1);
        auto last = stack_.end();
        if (stack_[at].kind == Kind::Object && last - first > 1) {
            // By name, a repeated name keeping its last value, as the library's map has it.
            sortByName(&*first, static_cast<std::size_t>(last - first));
            auto out = first;
            for (auto i = first; i != last; ++i) {
                if (i + 1 != last && name(*i) == name(*(i + 1))) continue;
                *out++ = *i;
            }
            last = out;
        }
        Node& container = stack_[at];
        container.first = static_cast<std::uint32_t>(nodes_.size());
        container.count = static_cast<std::uint32_t>(last - first);
        nodes_.insert(nodes_.end(), first, last);
        stack_.resize(at + 1);
        return true;
    }

    std::string_view name(const Node& n) const { return {chars_ + n.keyAt, n.keyLength}; }

    /// A stable sort (equal names keep their order): insertion for the few members most
    /// objects have, merging halves through a buffer of the builder's own for more.
    void sortByName(Node* a, std::size_t n) {
        const auto byName = [this](const Node& x, const Node& y) { return name(x) < name(y); };
        if (n <= 16) {
            for (std::size_t i = 1; i < n; ++i)
                for (std::size_t j = i; j > 0 && byName(a[j], a[j - 1]); --j) std::swap(a[j], a[j - 1]);
            return;
        }
        const std::size_t half = n / 2;
        sortByName(a, half);
        sortByName(a + half, n - half);
        if (merged_.size() < n) merged_.resize(n);
        std::merge(a, a + half, a + half, a + n, merged_.begin(), byName);
        std::copy(merged_.begin(), merged_.begin() + static_cast<std::ptrdiff_t>(n), a);
    }

    /// After the whole text: the root goes last in the tree.
    bool finish() {
        if (stack_.size() != 1 || !open_.empty()) return false;
        nodes_.push_back(stack_.back());
        return true;
    }

    void reset() {
        used_ = 0;
        nodes_.clear();
        stack_.clear();
        open_.clear();
        keyLength_ = 0;
    }

private:
    char* const chars_;
    const std::size_t room_;
    std::size_t used_ = 0;
    std::vector<Node>& nodes_;
    const std::size_t maxDepth_;
    std::vector<Node> stack_;
    std::vector<std::uint32_t> open_;  ///< positions in stack_ of the open containers
    std::vector<Node> merged_;         ///< where sortByName merges
    std::uint32_t keyAt_ = 0, keyLength_ = 0;  ///< the name of the member that comes next
};

/// A strict reader of the JSON grammar for the texts the game writes: it takes a text only
/// when it is sure to read it as nlohmann's parser would, value for value. Anything else it
/// hands back (a byte-order mark, a number beyond 64 bits or a double, any fault) for the
/// library's reader to take, or to refuse in its own words.
/// It stays because the library's reader alone, even inlined into a direct handler, takes a
/// scene 2.5 times the instructions (5.8 M for the 100 kB stage, against 2.2 M): its lexer
/// counts lines and keeps every byte for its error messages, builds each string and number
/// a character at a time, and reads numbers with strtod and strtoul.
class Reader {
public:
    Reader(std::string_view text, Builder& out) : p_(text.data()), end_(text.data() + text.size()), out_(out) {}

    bool run() {
        space();
        if (!value()) return false;
        space();
        return p_ == end_;
    }

private:
    // What a byte is, looked up rather than tested: most of a text is spaces and plain letters.
    enum : std::uint8_t { kOther = 0, kSpace = 1, kPlain = 2 };
    static constexpr std::array<std::uint8_t, 256> kBytes = [] {
        std::array<std::uint8_t, 256> t{};
        for (int c = 0x20; c < 0x80; ++c) t[static_cast<std::size_t>(c)] = kPlain;  // in a string, as it is
        t['"'] = t['\\'] = kOther;
        t[' '] |= kSpace;
        t['\n'] = t['\r'] = t['\t'] = kSpace;
        return t;
    }();
    static bool is(char c, std::uint8_t what) { return (kBytes[static_cast<unsigned char>(c)] & what) != 0; }

    void space() {
        while (p_ != end_ && is(*p_, kSpace)) ++p_;
    }

    bool value() {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return object();
            case '[': return array();
            case '"': {
                std::string_view s;
                if (!string(s)) return false;
                out_.text(s);
                return true;
            }
            case 't':
            case 'f': {
                const bool v = *p_ == 't';
                if (!word(v ? "true" : "false")) return false;
                out_.push(Kind::Bool)->number.b = v;
                return true;
            }
            case 'n':
                if (!word("null")) return false;
                out_.push(Kind::Null);
                return true;
            default: return number();
        }
    }

    bool word(std::string_view w) {
        if (static_cast<std::size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
        p_ += w.size();
        return true;
    }

    bool object() {
        ++p_;
        if (!out_.open(Kind::Object)) return false;
        space();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return out_.close();
        }
        for (;;) {
            if (p_ == end_ || *p_ != '"') return false;
            std::string_view k;
            if (!string(k)) return false;
            out_.key(k);
            space();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            space();
            if (!value()) return false;
            space();
            if (p_ == end_) return false;
            if (*p_ == '}') {
                ++p_;
                return out_.close();
            }
            if (*p_ != ',') return false;
            ++p_;
            space();
        }
    }

    bool array() {
        ++p_;
        if (!out_.open(Kind::Array)) return false;
        space();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return out_.close();
        }
        for (;;) {
            if (!value()) return false;
            space();
            if (p_ == end_) return false;
            if (*p_ == ']') {
                ++p_;
                return out_.close();
            }
            if (*p_ != ',') return false;
            ++p_;
            space();
        }
    }

    /// The length of the well-formed UTF-8 sequence at p_ (the library's table), or 0.
    std::size_t sequence() const {
        const auto at = [this](std::ptrdiff_t k) { return static_cast<unsigned char>(p_[k]); };
        const auto in = [&](std::ptrdiff_t k, unsigned lo, unsigned hi) { return p_ + k < end_ && at(k) >= lo && at(k) <= hi; };
        const unsigned c = at(0);
        if (c >= 0xc2 && c <= 0xdf) return in(1, 0x80, 0xbf) ? 2 : 0;
        if (c == 0xe0) return in(1, 0xa0, 0xbf) && in(2, 0x80, 0xbf) ? 3 : 0;
        if ((c >= 0xe1 && c <= 0xec) || c == 0xee || c == 0xef) return in(1, 0x80, 0xbf) && in(2, 0x80, 0xbf) ? 3 : 0;
        if (c == 0xed) return in(1, 0x80, 0x9f) && in(2, 0x80, 0xbf) ? 3 : 0;
        if (c == 0xf0) return in(1, 0x90, 0xbf) && in(2, 0x80, 0xbf) && in(3, 0x80, 0xbf) ? 4 : 0;
        if (c >= 0xf1 && c <= 0xf3) return in(1, 0x80, 0xbf) && in(2, 0x80, 0xbf) && in(3, 0x80, 0xbf) ? 4 : 0;
        if (c == 0xf4) return in(1, 0x80, 0x8f) && in(2, 0x80, 0xbf) && in(3, 0x80, 0xbf) ? 4 : 0;
        return 0;
    }

    /// Four hex digits after "\\u", or -1.
    int hex4() {
        if (end_ - p_ < 4) return -1;
        int v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = *p_++;
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return -1;
            v = v * 16 + d;
        }
        return v;
    }

    bool escape(char*& out) {
        ++p_;  // the backslash
        if (p_ == end_) return false;
        const char c = *p_++;
        switch (c) {
            case '"': *out++ = '"'; return true;
            case '\\': *out++ = '\\'; return true;
            case '/': *out++ = '/'; return true;
            case 'b': *out++ = '\b'; return true;
            case 'f': *out++ = '\f'; return true;
            case 'n': *out++ = '\n'; return true;
            case 'r': *out++ = '\r'; return true;
            case 't': *out++ = '\t'; return true;
            case 'u': break;
            default: return false;
        }
        int cp = hex4();
        if (cp < 0 || (cp >= 0xdc00 && cp <= 0xdfff)) return false;
        if (cp >= 0xd800 && cp <= 0xdbff) {  // only as the first of a pair
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            const int low = hex4();
            if (low < 0xdc00 || low > 0xdfff) return false;
            cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
        }
        const auto byte = [&out](int b) { *out++ = static_cast<char>(b); };
        if (cp < 0x80) {
            byte(cp);
        } else if (cp < 0x800) {
            byte(0xc0 | (cp >> 6));
            byte(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            byte(0xe0 | (cp >> 12));
            byte(0x80 | ((cp >> 6) & 0x3f));
            byte(0x80 | (cp & 0x3f));
        } else {
            byte(0xf0 | (cp >> 18));
            byte(0x80 | ((cp >> 12) & 0x3f));
            byte(0x80 | ((cp >> 6) & 0x3f));
            byte(0x80 | (cp & 0x3f));
        }
        return true;
    }

    bool string(std::string_view& out) {
        ++p_;  // the opening quote
        char* const start = out_.cursor();
        char* w = start;
        for (;;) {
            const char* run = p_;
            while (p_ != end_ && is(*p_, kPlain)) ++p_;
            std::memcpy(w, run, static_cast<std::size_t>(p_ - run));
            w += p_ - run;
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') break;
            if (c == '\\') {
                if (!escape(w)) return false;
                continue;
            }
            const std::size_t n = sequence();  // a control character gives 0 too
            if (n == 0) return false;
            std::memcpy(w, p_, n);
            w += n;
            p_ += n;
        }
        ++p_;
        out = out_.written(start, w);
        return true;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    /// A real number's text read correctly rounded, as the library's strtod reads it; one
    /// out of a double's range (or too long to be plain) goes back to the library.
    static bool readReal(const char* first, const char* last, double& v) {
#if defined(__cpp_lib_to_chars)
        const auto [ptr, ec] = std::from_chars(first, last, v);
        return ec == std::errc() && ptr == last;
#else
        // The browser's C++ library has no std::from_chars for reals: strtod, as the library.
        char text[64];
        const auto n = static_cast<std::size_t>(last - first);
        if (n >= sizeof text) return false;
        std::memcpy(text, first, n);
        text[n] = '\0';
        char* end = nullptr;
        errno = 0;
        v = std::strtod(text, &end);
        return end == text + n && errno == 0 && std::isfinite(v);
#endif
    }

    bool number() {
        const char* start = p_;
        const bool minus = *p_ == '-';
        if (minus) ++p_;
        if (p_ == end_ || !digit(*p_)) return false;
        if (*p_ == '0') ++p_;
        else
            while (p_ != end_ && digit(*p_)) ++p_;
        const char* intEnd = p_;
        bool real = false;
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
            real = true;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
            real = true;
        }
        if (real) {
            double v = 0;
            if (!readReal(start, p_, v)) return false;
            out_.push(Kind::Float)->number.f = v;
            return true;
        }
        std::uint64_t magnitude = 0;
        for (const char* d = minus ? start + 1 : start; d != intEnd; ++d) {
            const auto digitValue = static_cast<std::uint64_t>(*d - '0');
            if (magnitude > (UINT64_MAX - digitValue) / 10) return false;  // the library makes it a double
            magnitude = magnitude * 10 + digitValue;
        }
        if (!minus) {
            out_.push(Kind::Unsigned)->number.u = magnitude;
            return true;
        }
        if (magnitude > std::uint64_t{1} << 63) return false;  // likewise
        out_.push(Kind::Integer)->number.i = static_cast<std::int64_t>(~magnitude + 1);
        return true;
    }

    const char* p_;
    const char* end_;
    Builder& out_;
};

/// The library's parser feeding the same builder: for what the reader hands back.
class LibraryEvents final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit LibraryEvents(Builder& out) : out_(out) {}

    bool null() override { return out_.push(Kind::Null) != nullptr; }
    bool boolean(bool v) override {
        out_.push(Kind::Bool)->number.b = v;
        return true;
    }
    bool number_integer(number_integer_t v) override {
        out_.push(Kind::Integer)->number.i = v;
        return true;
    }
    bool number_unsigned(number_unsigned_t v) override {
        out_.push(Kind::Unsigned)->number.u = v;
        return true;
    }
    bool number_float(number_float_t v, const string_t&) override {
        out_.push(Kind::Float)->number.f = v;
        return true;
    }
    bool string(string_t& v) override {
        std::string_view kept;
        if (!out_.keep(v, kept)) return false;
        out_.text(kept);
        return true;
    }
    bool binary(binary_t&) override { return false; }  // not in a JSON text
    bool key(string_t& k) override {
        std::string_view kept;
        if (!out_.keep(k, kept)) return false;
        out_.key(kept);
        return true;
    }
    bool start_object(std::size_t) override { return out_.open(Kind::Object); }
    bool end_object() override { return out_.close(); }
    bool start_array(std::size_t) override { return out_.open(Kind::Array); }
    bool end_array() override { return out_.close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    Builder& out_;
};

// Written as nlohmann's dump() writes: no spaces, members in the tree's (the library's)
// order, the same escapes, and reals in the library's own shortest form.
void writeText(std::string& out, std::string_view s) {
    out += '"';
    std::size_t plain = 0;  // start of the bytes not yet written, which need no escape
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        if (static_cast<unsigned char>(ch) >= 0x20 && ch != '"' && ch != '\\') continue;
        out.append(s, plain, i - plain);
        plain = i + 1;
        switch (ch) {
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(ch));
                out += buf;
        }
    }
    out.append(s, plain);
    out += '"';
}

void write(std::string& out, const Node* base, const char* chars, const Node& n) {
    char digits[24];
    switch (n.kind) {
        case Kind::Null: out += "null"; return;
        case Kind::Bool: out += n.number.b ? "true" : "false"; return;
        case Kind::Integer: out.append(digits, std::to_chars(digits, digits + sizeof digits, n.number.i).ptr); return;
        case Kind::Unsigned: out.append(digits, std::to_chars(digits, digits + sizeof digits, n.number.u).ptr); return;
        case Kind::Float: out += nlohmann::json(n.number.f).dump(); return;
        case Kind::String: writeText(out, std::string_view(chars + n.first, n.count)); return;
        case Kind::Array:
            out += '[';
            for (std::uint32_t k = 0; k < n.count; ++k) {
                if (k) out += ',';
                write(out, base, chars, base[n.first + k]);
            }
            out += ']';
            return;
        case Kind::Object:
            out += '{';
            for (std::uint32_t k = 0; k < n.count; ++k) {
                const Node& m = base[n.first + k];
                if (k) out += ',';
                writeText(out, std::string_view(chars + m.keyAt, m.keyLength));
                out += ':';
                write(out, base, chars, m);
            }
            out += '}';
            return;
    }
}

}  // namespace

std::size_t JsonValue::size() const {
    if (!n_ || n_->kind == Kind::Null) return 0;
    if (n_->kind == Kind::Array || n_->kind == Kind::Object) return n_->count;
    return 1;
}

const Node* JsonValue::find(std::string_view key) const {
    if (!n_ || n_->kind != Kind::Object) return nullptr;
    // Members are few: a scan beats a search.
    for (const Node *m = base_ + n_->first, *end = m + n_->count; m != end; ++m)
        if (m->keyLength == key.size() && std::string_view(chars_ + m->keyAt, m->keyLength) == key) return m;
    return nullptr;
}

JsonValue JsonValue::at(std::size_t index) const {
    if (!n_ || (n_->kind != Kind::Array && n_->kind != Kind::Object) || index >= n_->count) return {};
    return {base_, chars_, base_ + n_->first + index};
}

JsonValue::iterator JsonValue::begin() const {
    if (!n_ || (n_->kind != Kind::Array && n_->kind != Kind::Object)) return {base_, chars_, nullptr};
    return {base_, chars_, base_ + n_->first};
}

JsonValue::iterator JsonValue::end() const {
    if (!n_ || (n_->kind != Kind::Array && n_->kind != Kind::Object)) return {base_, chars_, nullptr};
    return {base_, chars_, base_ + n_->first + n_->count};
}

std::string JsonValue::dump() const {
    std::string out;
    if (n_) write(out, base_, chars_, *n_);
    else out = "null";
    return out;
}

bool JsonTree::parse(std::string_view text, std::size_t maxDepth) {
    nodes_.clear();
    chars_.reset();
    if (text.size() >= UINT32_MAX) return false;  // places are counted in 32 bits
    // Left as they come: only the pages that strings are written to are ever touched.
    chars_.reset(new char[text.size() + 1]);
    nodes_.reserve(text.size() / 16 + 16);
    Builder builder(chars_.get(), text.size(), nodes_, maxDepth);
    if (Reader(text, builder).run() && builder.finish()) return true;
    builder.reset();
    LibraryEvents events(builder);
    if (nlohmann::json::sax_parse(text.begin(), text.end(), &events) && builder.finish()) return true;
    builder.reset();
    return false;
}

JsonValue JsonTree::root() const {
    if (nodes_.empty()) return {};
    return {nodes_.data(), chars_.get(), &nodes_.back()};
}

}  // namespace platform
