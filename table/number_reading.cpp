// SPDX-License-Identifier: GPL-2.0-or-later
#include "table/number_reading.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "platform/ascii.h"

namespace {

// Length of the run of digits at text[i...].
size_t digitsAt(std::string_view text, size_t i) {
    size_t n = 0;
    while (i + n < text.size() && isDigit(text[i + n])) ++n;
    return n;
}

}  // namespace

namespace {

// Checks the plain decimal syntax; nonzero tells whether any digit of the mantissa is not 0.
const char* checkDecimal(std::string_view text, bool& nonzero) {
    if (text.empty()) return "empty value";
    size_t i = 0;
    // A leading '-' is only skipped here; convertDecimal applies it to the result.
    if (text[i] == '-') ++i;
    const size_t whole = digitsAt(text, i);
    nonzero = false;
    // nonzero records any mantissa digit other than '0', so a value that underflows to zero can be
    // refused later; "0.000" leaves it false.
    for (size_t k = i; k < i + whole; ++k) nonzero |= text[k] != '0';
    i += whole;
    size_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        fraction = digitsAt(text, i);
        for (size_t k = i; k < i + fraction; ++k) nonzero |= text[k] != '0';
        i += fraction;
    }
    // A point needs a digit on at least one side: "5." and ".5" pass, "." and "-" fail.
    if (whole + fraction == 0) return "not a plain decimal number";
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        const size_t exponent = digitsAt(text, i);
        // An 'e' must be followed by digits: "1e" and "1e+" are refused.
        if (exponent == 0) return "not a plain decimal number (exponent without digits)";
        i += exponent;
    }
    // Anything left over, such as a blank, a second point or a letter, makes the whole text
    // invalid.
    if (i != text.size()) return "not a plain decimal number";
    return nullptr;
}

// Converts checked text to float or double: from_chars rounds correctly; where it gives up
// (beyond the type's range, or a subnormal result) strtof/strtod round the same digits the C
// way and tell which it is.
template <class T>
const char* convertDecimal(std::string_view text, bool nonzero, T& value) {
    T v = 0;
    // Only the magnitude is converted and the sign is added back at the end, so "-0" becomes
    // negative zero.
    const char* first = text.data() + (text[0] == '-' ? 1 : 0);
    auto [end, ec] = std::from_chars(first, text.data() + text.size(), v);
    // An out-of-range result from from_chars is redone with strtof or strtod on a null-terminated
    // copy. Those give infinity on overflow and a rounded, possibly zero, value on underflow,
    // which the checks below tell apart.
    if (ec == std::errc::result_out_of_range) {
        const std::string copy(first, text.data() + text.size());
        if constexpr (sizeof(T) == sizeof(float)) {
            v = std::strtof(copy.c_str(), nullptr);
        } else {
            v = std::strtod(copy.c_str(), nullptr);
        }
        ec = std::errc();
        end = text.data() + text.size();
    }
    if (std::isinf(v)) {
        return sizeof(T) == sizeof(float) ? "too large for a single-precision number"
                                          : "too large for a double-precision number";
    }
    if (ec != std::errc() || end != text.data() + text.size()) return "not a plain decimal number";
    // Example: "1e-50" read as a float underflows to 0 while nonzero is true, so it is refused
    // rather than read as zero.
    if (v == 0 && nonzero) return "too small: a nonzero value that would be read as zero";
    value = text[0] == '-' ? -v : v;
    return nullptr;
}

}  // namespace

const char* readNumber(std::string_view text, float& value) {
    bool nonzero = false;
    if (const char* problem = checkDecimal(text, nonzero)) return problem;
    return convertDecimal(text, nonzero, value);
}

const char* readDecimal(std::string_view text, double& value) {
    bool nonzero = false;
    if (const char* problem = checkDecimal(text, nonzero)) return problem;
    return convertDecimal(text, nonzero, value);
}

std::string readKtList(std::string_view text, float kt[12], int& count) {
    count = 0;
    // Text without a comma is a single KT, and its message quotes the whole text.
    if (text.find(',') == std::string_view::npos) {
        if (const char* problem = readNumber(text, kt[0])) return problem + (": " + shownValue(text));
        count = 1;
        return {};
    }
    std::string_view rest = text;
    int n = 0;
    while (true) {
        const size_t comma = rest.find(',');
        const std::string_view part = rest.substr(0, comma);
        // Checked before reading, so a thirteenth value is refused without writing kt beyond index
        // 11.
        if (n == 12) return "one value or twelve (one per month), not more: " + shownValue(text);
        if (const char* problem = readNumber(part, kt[n])) {
            return "value " + std::to_string(n + 1) + ": " + problem + ": " + shownValue(part);
        }
        ++n;
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    // Example: "0.5,0.6" stops with n at 2 and reports "not 2"; count stays 0 on every failure.
    if (n != 12) return "one value or twelve (one per month), not " + std::to_string(n);
    count = 12;
    return {};
}

std::string rangeProblem(float value, InputRange range) {
    if (range.lowest > range.highest) return {};
    // A NaN value fails both comparisons and is reported as out of range.
    if (value >= range.lowest && value <= range.highest) return {};
    return floatText(value) + " is out of range " + floatText(range.lowest) + " to " +
           floatText(range.highest);
}

int floatChars(float v, char* buf) {
    if (std::isnan(v)) {  // no "-nan"
        buf[0] = 'n', buf[1] = 'a', buf[2] = 'n';
        return 3;
    }
    auto [end, ec] = std::to_chars(buf, buf + 32, v);
    // When to_chars fails the length is 0, so floatText returns an empty string.
    return ec == std::errc() ? static_cast<int>(end - buf) : 0;
}

std::string floatText(float v) {
    char buf[32];
    return std::string(buf, static_cast<size_t>(floatChars(v, buf)));
}
