// A JSON text read into one block of nodes: quick to build, to walk and to throw away. The
// scene loader reads its files through it; what it sees is what nlohmann::json would give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace json_tree_detail {

enum class Kind : std::uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

/// 32 bytes: a scene file has thousands, and they are copied once as they are read.
struct Node {
    std::uint32_t keyAt = 0;  ///< the member's name, for a member of an object: characters
    std::uint32_t keyLength = 0;  ///< [keyAt, keyAt + keyLength) of the tree's
    union Number {
        bool b;
        std::int64_t i;
        std::uint64_t u;
        double f;
    } number{.u = 0};
    std::uint32_t first = 0;  ///< a container's elements or members: nodes [first, first + count);
    std::uint32_t count = 0;  ///< a string's characters [first, first + count)
    Kind kind = Kind::Null;
};

}  // namespace json_tree_detail

/// One value of a JsonTree; a default one, or one looked up and not there, is null. The
/// members of an object come in the order of their names, and a name given twice keeps its
/// last value: so a reader walks the members as it would walk a parsed nlohmann::json.
class JsonValue {
    using Node = json_tree_detail::Node;
    using Kind = json_tree_detail::Kind;

public:
    JsonValue() = default;

    /// True for a value that is there (a null one too), false for a member looked up and missing.
    bool exists() const { return n_ != nullptr; }
    bool is_null() const { return kind() == Kind::Null; }
    bool is_boolean() const { return kind() == Kind::Bool; }
    bool is_number() const { return kind() == Kind::Integer || kind() == Kind::Unsigned || kind() == Kind::Float; }
    bool is_number_integer() const { return kind() == Kind::Integer || kind() == Kind::Unsigned; }
    bool is_number_unsigned() const { return kind() == Kind::Unsigned; }
    bool is_string() const { return kind() == Kind::String; }
    bool is_array() const { return kind() == Kind::Array; }
    bool is_object() const { return kind() == Kind::Object; }

    /// Elements or members of a container; as nlohmann counts, null has none and any
    /// other value is one.
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    bool contains(std::string_view key) const { return find(key) != nullptr; }
    /// The member of that name, or null.
    JsonValue operator[](std::string_view key) const { return {base_, chars_, find(key)}; }
    JsonValue operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    /// An element of an array (or a member of an object, by position), or null.
    JsonValue at(std::size_t index) const;

    bool boolean() const { return n_ && n_->kind == Kind::Bool && n_->number.b; }
    /// A number converted to T as nlohmann's get<T>() converts it; 0 for anything else.
    template <class T>
    T get() const {
        if (!n_) return T{};
        switch (n_->kind) {
            case Kind::Integer: return static_cast<T>(n_->number.i);
            case Kind::Unsigned: return static_cast<T>(n_->number.u);
            case Kind::Float: return static_cast<T>(n_->number.f);
            default: return T{};
        }
    }
    /// A string's value (empty for anything else); it lives as long as the tree.
    std::string_view text() const { return is_string() ? std::string_view(chars_ + n_->first, n_->count) : std::string_view(); }
    /// The value written out as nlohmann::json::dump() writes it.
    std::string dump() const;

    class iterator {
    public:
        iterator(const Node* base, const char* chars, const Node* at) : base_(base), chars_(chars), at_(at) {}
        std::string_view key() const { return {chars_ + at_->keyAt, at_->keyLength}; }
        JsonValue value() const { return {base_, chars_, at_}; }
        JsonValue operator*() const { return value(); }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

    private:
        const Node* base_;
        const char* chars_;
        const Node* at_;
    };
    /// Over a container's elements or members; empty for anything else.
    iterator begin() const;
    iterator end() const;

private:
    friend class JsonTree;
    JsonValue(const Node* base, const char* chars, const Node* n) : base_(base), chars_(chars), n_(n) {}
    Kind kind() const { return n_ ? n_->kind : Kind::Null; }
    const Node* find(std::string_view key) const;

    const Node* base_ = nullptr;
    const char* chars_ = nullptr;
    const Node* n_ = nullptr;
};

/// A whole JSON text. Reading it takes nlohmann's grammar exactly: what that library
/// refuses, this refuses, and then the library's own exception says why and where.
class JsonTree {
public:
    /// Reads `text`; false (and an empty tree) when it is not one JSON value, when its
    /// arrays and objects nest deeper than `maxDepth`, or when it is 4 GB or more.
    bool parse(std::string_view text, std::size_t maxDepth);
    /// The value read; null before a successful parse.
    JsonValue root() const;

private:
    std::unique_ptr<char[]> chars_;  ///< every string and member name, unescaped
    std::vector<json_tree_detail::Node> nodes_;
};

}  // namespace platform
