// emscripten's C++ library has no std::to_chars for floating point, which the game's texts
// and the event lines use. This gives the same text: the shortest digits that read back as
// the same value, in fixed or exponent form, whichever is shorter (fixed on a tie).
// Forced into every file of the browser build only.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace standclear_compat {

template <class T>
inline std::to_chars_result shortestChars(char* first, char* last, T value, bool fixedOnly) {
    std::string out;
    if (std::isnan(value)) out = "nan";
    else if (std::isinf(value)) out = value < 0 ? "-inf" : "inf";
    else if (value == 0) out = std::signbit(value) ? "-0" : "0";
    else {
        char sci[64];
        const int most = sizeof(T) == sizeof(float) ? 9 : 17;
        for (int digits = 1; digits <= most; ++digits) {
            std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
            T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(sci, nullptr))
                                                : static_cast<T>(std::strtod(sci, nullptr));
            if (back == value) break;
        }
        std::string d;
        const char* p = sci;
        bool negative = *p == '-';
        if (negative) ++p;
        for (; *p && *p != 'e'; ++p)
            if (*p != '.') d += *p;
        int e = std::atoi(p + 1);
        while (d.size() > 1 && d.back() == '0') d.pop_back();
        std::string fixed;
        if (e >= 0) {
            const auto whole = static_cast<std::size_t>(e) + 1;
            if (d.size() <= whole) fixed = d + std::string(whole - d.size(), '0');
            else fixed = d.substr(0, whole) + "." + d.substr(whole);
        } else {
            fixed = "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + d;
        }
        char exp[8];
        std::snprintf(exp, sizeof exp, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
        std::string scientific = d.substr(0, 1) + (d.size() > 1 ? "." + d.substr(1) : "") + exp;
        out = (fixedOnly || fixed.size() <= scientific.size()) ? fixed : scientific;
        if (negative) out.insert(out.begin(), '-');
    }
    if (static_cast<std::size_t>(last - first) < out.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), std::errc()};
}

}  // namespace standclear_compat

namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
    return standclear_compat::shortestChars(first, last, value, false);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return standclear_compat::shortestChars(first, last, value, false);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
    return standclear_compat::shortestChars(first, last, value, format == chars_format::fixed);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return standclear_compat::shortestChars(first, last, value, format == chars_format::fixed);
}
}  // namespace std
