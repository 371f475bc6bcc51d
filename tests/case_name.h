// Readable names for parameterised test cases, made from a case's own values, so that the
// test list and a failure say which case it is ("At_0p4065_Closed", not "/2").
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

namespace testnames {

/// Text as it is, except that what a test name may not hold becomes '_'.
inline void appendPart(std::string& out, std::string_view text) {
    for (char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        out += plain ? c : '_';
    }
}

/// A number in its shortest exact form, '-' written "minus" and '.' written "p"
/// (std::nextafter(1.7f, 0.0f) gives "1p6999999").
template <class Number>
    requires(std::is_arithmetic_v<Number> && !std::is_same_v<Number, bool>)
void appendPart(std::string& out, Number value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    for (const char* p = buffer; ec == std::errc() && p != end; ++p) {
        if (*p == '-') out += "minus";
        else if (*p == '.') out += 'p';
        else if (*p == '+') out += "plus";
        else out += *p;
    }
}

/// The parts joined with '_': texts and numbers (booleans are best said as words by the caller).
template <class... Parts>
std::string caseName(const Parts&... parts) {
    std::string out;
    ((out.empty() ? void() : void(out += '_'), appendPart(out, parts)), ...);
    return out;
}

/// Names each case by its own `name` field.
struct ByName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return caseName(info.param.name);
    }
};

}  // namespace testnames
