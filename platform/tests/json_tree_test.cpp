// The scene loader's JSON reader: it must take and refuse what nlohmann::json takes and
// refuses, and give the same values, the same member order and the same written form.
#include "platform/json_tree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene_file.h"

#ifndef STANDCLEAR_SCENE_DIR
#define STANDCLEAR_SCENE_DIR ""
#endif

namespace {

using platform::JsonTree;
using platform::JsonValue;
namespace fs = std::filesystem;

// Passed to parse() and also used by nestsNoDeeper, so both sides of a comparison apply one limit:
// 256 levels are taken, 257 refused.
constexpr std::size_t kDepth = 256;

bool nestsNoDeeper(const std::string& text) { return platform::nestsDeeperThan(text, kDepth) == std::string::npos; }

/// Each value with its kind, numbers exactly: the written form does not tell a whole
/// number's sign kind, nor every bit of a real.
std::string number(double v) {
    // %a writes a double in hexadecimal without rounding, so neighbouring values stay apart and
    // -0.0 differs from 0.0; 64 bytes are ample for it.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

std::string describe(const nlohmann::json& j) {
    if (j.is_object()) {
        std::string out = "{";
        for (auto it = j.begin(); it != j.end(); ++it) out += it.key() + ":" + describe(it.value()) + ",";
        return out + "}";
    }
    if (j.is_array()) {
        std::string out = "[";
        for (const auto& e : j) out += describe(e) + ",";
        return out + "]";
    }
    // The unsigned test must come first, since is_number_integer() is true of unsigned numbers
    // too. Thus 7 gives u7 and -7 gives i-7, while 0 and -0 give u0 and i0 although both are
    // written as 0.
    if (j.is_number_unsigned()) return "u" + std::to_string(j.get<std::uint64_t>());
    if (j.is_number_integer()) return "i" + std::to_string(j.get<std::int64_t>());
    if (j.is_number_float()) return "f" + number(j.get<double>());
    if (j.is_string()) return "s" + j.get<std::string>();
    if (j.is_boolean()) return j.get<bool>() ? "true" : "false";
    return "null";
}

// Must build the same text as the overload above, letter for letter. Members are added in the
// order the iterator gives them, so a different member order shows up as a mismatch; the library's
// order is by name, not by place in the text.
std::string describe(const JsonValue& j) {
    if (j.is_object()) {
        std::string out = "{";
        for (auto it = j.begin(); it != j.end(); ++it) out += std::string(it.key()) + ":" + describe(it.value()) + ",";
        return out + "}";
    }
    if (j.is_array()) {
        std::string out = "[";
        for (const JsonValue e : j) out += describe(e) + ",";
        return out + "]";
    }
    if (j.is_number_unsigned()) return "u" + std::to_string(j.get<std::uint64_t>());
    if (j.is_number_integer()) return "i" + std::to_string(j.get<std::int64_t>());
    if (j.is_number()) return "f" + number(j.get<double>());
    if (j.is_string()) return "s" + std::string(j.text());
    if (j.is_boolean()) return j.boolean() ? "true" : "false";
    return "null";
}

struct Text {
    const char* name;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so a failure prints the name and not a text
// that may be broken UTF-8 or hundreds of brackets.
void PrintTo(const Text& t, std::ostream* os) { *os << t.name; }

std::string nested(int levels) { return std::string(static_cast<std::size_t>(levels), '[') + std::string(static_cast<std::size_t>(levels), ']'); }

// The taken and refused headings only sort the list: the test asks the library for each answer, so
// an entry needs no expected result. ManyNames counts i from 40 down to 1 but writes only 17
// names; k6 comes with 40, 23 and 6, and the 6 must remain. NulInside gives its length, 7, because
// the text would otherwise end at the NUL. Integers past 64 bits are taken, as reals.
const Text kTexts[] = {
    // taken
    {"EmptyObject", "{}"},
    {"EmptyArray", " [ ] "},
    {"Scalars", R"([true, false, null, 0, -0, 7, -7, 0.5, -0.25, 1e3, 1E-3, 2.5e+2, 1.0, 100000000000000000000.0])"},
    {"BareScalar", "  42\n"},
    {"BareString", R"("alone")"},
    {"LargestIntegers", R"([18446744073709551615, 9223372036854775807, -9223372036854775808])"},
    {"IntegersPastSixtyFourBits", R"([18446744073709551616, -9223372036854775809, 123456789012345678901234567890])"},
    {"TinyAndHugeReals", R"([1e-320, 5e-324, 1e-400, 1.7976931348623157e308, 4.9406564584124654e-324])"},
    {"RealsThatRoundHard", R"([0.1, 0.30000000000000004, 2.2250738585072011e-308, 9007199254740993, 1.00000000000000011102230246251565404236316680908203125])"},
    {"Escapes", R"(["a\"b\\c\/d\be\ff\ng\rh\ti", "\u0041\u00e9\u3042\uD83D\uDE00", "\u0000 nul"])"},
    {"ControlCharactersWrittenOut", R"({"k\n\u0001": ["\u001f\u007f", "\u0008\u000b", "a/b"]})"},
    {"RawUtf8", "[\"駅 の ホーム\", \"\xc3\xa9\", \"\xf0\x9f\x98\x80\", \"\xed\x9f\xbf\", \"\xee\x80\x80\", \"\x7f\"]"},
    {"DuplicateNamesKeepTheLast", R"({"b": 1, "a": 2, "b": 3, "c": {"x": 1, "x": [2]}})"},
    {"NamesOutOfOrder", R"({"zeta": 1, "Alpha": 2, "alpha": 3, "": 4, "\u00e9": 5, "e": 6, "ab": 7, "a": 8})"},
    {"ManyNames", [] {
         std::string t = "{";
         for (int i = 40; i > 0; --i) t += "\"k" + std::to_string(i % 17) + "\": " + std::to_string(i) + (i > 1 ? ", " : "");
         return t + "}";
     }()},
    {"Whitespace", "\t{\r\n \"a\" :\n[ 1 ,2\t, 3 ] , \"b\":{ } }\n\n"},
    {"NestedAtTheLimit", nested(256)},
    {"ByteOrderMark", "\xef\xbb\xbf{\"a\": 1}"},
    // refused
    {"Nothing", ""},
    {"OnlySpace", "  \n"},
    {"TrailingComma", R"({"a": 1,})"},
    {"TrailingCommaInArray", "[1, 2,]"},
    {"TwoValues", "{} {}"},
    {"Unclosed", R"({"a": [1, 2)"},
    {"NameWithoutQuotes", "{a: 1}"},
    {"SingleQuotes", "['a']"},
    {"LeadingZero", "[01]"},
    {"LonePoint", "[1.]"},
    {"PointFirst", "[.5]"},
    {"PlusSign", "[+1]"},
    {"LoneMinus", "[-]"},
    {"BareExponent", "[1e]"},
    {"HexNumber", "[0x10]"},
    {"NotANumber", "[NaN]"},
    {"Infinite", "[1e309]"},
    {"MisspeltLiteral", "[tru]"},
    {"CapitalLiteral", "[True]"},
    {"ControlCharacterInText", "[\"a\tb\"]"},
    {"UnknownEscape", R"(["\q"])"},
    {"ShortUnicodeEscape", R"(["\u12"])"},
    {"LoneHighSurrogate", R"(["\uD800"])"},
    {"LoneLowSurrogate", R"(["\uDC00"])"},
    {"HighSurrogateThenOther", R"(["\uD800\u0041"])"},
    {"OverlongUtf8", "[\"\xc0\xaf\"]"},
    {"EncodedSurrogate", "[\"\xed\xa0\x80\"]"},
    {"BeyondUnicode", "[\"\xf4\x90\x80\x80\"]"},
    {"CutShortUtf8", "[\"\xe3\x81\"]"},
    {"StrayContinuationByte", "[\"\x80\"]"},
    {"Comment", "[1] // no"},
    {"NestedPastTheLimit", nested(257)},
    {"NulInside", std::string("[1,\0 2]", 7)},
};

class JsonTreeText : public ::testing::TestWithParam<Text> {};

TEST_P(JsonTreeText, ReadsAsTheLibraryReadsIt) {
    const std::string& text = GetParam().text;
    JsonTree tree;
    const bool taken = tree.parse(text, kDepth);
    // The false turns exceptions off, so bad text gives a discarded value instead of throwing.
    nlohmann::json expected = nlohmann::json::parse(text, nullptr, false);
    // The library's parser sets no depth limit of its own, so the limit is added here; without it
    // the 257-level text would count as taken.
    const bool libraryTakes = !expected.is_discarded() && nestsNoDeeper(text);
    ASSERT_EQ(taken, libraryTakes);
    if (!taken) {
        // A refused text must leave a null root, not the part read before the error.
        EXPECT_TRUE(tree.root().is_null());
        return;
    }
    EXPECT_EQ(tree.root().dump(), expected.dump());
    EXPECT_EQ(describe(tree.root()), describe(expected));
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonTreeText, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonTree, EveryGameSceneReadsAsTheLibraryReadsIt) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(STANDCLEAR_SCENE_DIR)) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        // Binary, so that the bytes reach both parsers without any line-end conversion.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        JsonTree tree;
        ASSERT_TRUE(tree.parse(text.str(), kDepth));
        // Exceptions stay on here: a scene the library cannot read fails the test by throwing.
        const nlohmann::json expected = nlohmann::json::parse(text.str());
        EXPECT_EQ(tree.root().dump(), expected.dump());
        EXPECT_EQ(describe(tree.root()), describe(expected));
        ++files;
    }
    // Keeps the test from passing when the directory holds few or no scenes: at least 11 must have
    // been compared.
    EXPECT_GT(files, 10);
}

TEST(JsonTree, LooksUpAndConvertsAsTheLibraryDoes) {
    JsonTree tree;
    ASSERT_TRUE(tree.parse(R"({"n": 16777217, "big": 18446744073709551615, "neg": -3, "r": 0.1, "s": "x",
                              "list": [1, "two"], "b": true})",
                           kDepth));
    // Reads back what the tree wrote, so the comparisons below also depend on dump() giving valid
    // text with the same numbers.
    const nlohmann::json lib = nlohmann::json::parse(tree.root().dump());
    const JsonValue root = tree.root();
    for (const char* key : {"n", "big", "neg", "r"}) {
        SCOPED_TRACE(key);
        // 16777217 is 2^24 + 1, which a float cannot hold, so both sides must round it to
        // 16777216. In the signed 64-bit comparison below, big wraps to -1 and 0.1 is cut to 0.
        EXPECT_EQ(root[key].get<float>(), lib[key].get<float>());
        EXPECT_EQ(root[key].get<double>(), lib[key].get<double>());
        EXPECT_EQ(root[key].get<std::int64_t>(), lib[key].get<std::int64_t>());
    }
    EXPECT_TRUE(root["big"].is_number_unsigned());
    EXPECT_FALSE(root["neg"].is_number_unsigned());
    EXPECT_TRUE(root["neg"].is_number_integer());
    EXPECT_FALSE(root["r"].is_number_integer());
    EXPECT_EQ(root["s"].text(), "x");
    EXPECT_TRUE(root["b"].boolean());
    EXPECT_EQ(root["list"].size(), 2u);
    EXPECT_EQ(root["list"].at(1).text(), "two");
    // What is not there reads as null, and a null has nothing in it.
    EXPECT_TRUE(root["missing"].is_null());
    // One past the end: the library's at() would throw here, while the tree gives a null value.
    EXPECT_TRUE(root["list"].at(2).is_null());
    // Looking up a name in a string is not an error either, so lookups can be chained without
    // checking each level.
    EXPECT_TRUE(root["s"]["deeper"].is_null());
    EXPECT_EQ(root["missing"].size(), 0u);
    EXPECT_EQ(root["s"].size(), 1u);  // a scalar counts one, as the library counts it
    // Equal iterators mean that a loop over a missing member runs zero times.
    EXPECT_TRUE(root["missing"].begin() == root["missing"].end());
    EXPECT_EQ(root["missing"].dump(), "null");
}

}  // namespace
