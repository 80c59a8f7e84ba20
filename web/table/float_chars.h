// SPDX-License-Identifier: GPL-2.0-or-later
// Emscripten 3.1.6's C++ library has neither std::to_chars nor std::from_chars for float and
// double. These stand in, built on the C library's correctly rounded printf and strtod:
//  - to_chars: the shortest decimal that reads back to the value (the closest of them when two
//    do), written plain or with an exponent, whichever is shorter (plain on a tie; a whole
//    number written plain is exact), as the library's to_chars(first, last, value) writes it;
//  - from_chars: the decimal read and rounded as strtof/strtod round it; a value beyond the
//    type's range reported as result_out_of_range. Callers check the syntax first (no blanks,
//    no '+', no hex, no inf or nan), which from_chars alone would not.
// The shims live in heliox_chars (tested against the native library's to_chars and from_chars)
// and are put into std only where the library lacks them: the table page's module includes
// this before every source.
#pragma once
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace heliox_chars {

template <class T>
T readBack(const char* text) {
    if constexpr (sizeof(T) == sizeof(float)) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

// digits (no leading or trailing zeros) and exponent of value = d.ddd x 10^exponent
struct Decimal {
    uint64_t digits;
    int count;
    int exponent;
};

// The p-digit decimal of value that reads back to it, if there is one: the correctly rounded
// p digits, else the p-digit decimal on the other side of the value (at a power of two the
// value's interval is wider above than below, so that one may read back where the nearest does
// not; the one beyond the nearest cannot, being farther on the same side).
template <class T>
bool digitsOf(T value, int p, Decimal& out) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(value));
    uint64_t digits = 0;
    const char* c = buf;
    for (; *c != 'e'; ++c) {
        if (*c >= '0' && *c <= '9') digits = digits * 10 + static_cast<uint64_t>(*c - '0');
    }
    const int scale = std::atoi(c + 1) - p + 1;  // value ~ digits x 10^scale
    for (int delta : {0, 1, -1}) {
        const uint64_t candidate = digits + static_cast<uint64_t>(static_cast<int64_t>(delta));
        if (candidate == 0) continue;
        char text[48];
        std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(candidate), scale);
        if (readBack<T>(text) != value) continue;
        uint64_t d = candidate;
        int x = scale;
        while (d % 10 == 0) {
            d /= 10;
            ++x;
        }
        int n = 0;
        for (uint64_t v = d; v != 0; v /= 10) ++n;
        out = {d, n, x + n - 1};
        return true;
    }
    return false;
}

// The shortest decimal of a finite, positive value that reads back to it. Whether some p-digit
// decimal reads back grows with p (such a decimal is a (p+1)-digit one too, and then the nearest
// (p+1)-digit decimal or the one across the value reads back), so p is found by bisection.
template <class T>
Decimal shortest(T value) {
    int low = 1, high = sizeof(T) == sizeof(float) ? 9 : 17;  // high always reads back
    Decimal best{};
    digitsOf(value, high, best);
    while (low < high) {
        const int mid = (low + high) / 2;
        Decimal d{};
        if (digitsOf(value, mid, d)) {
            high = mid;
            best = d;
        } else {
            low = mid + 1;
        }
    }
    return best;
}

template <class T>
std::to_chars_result toChars(char* first, char* last, T value) {
    std::string text;
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else if (value == 0) {
        text = std::signbit(value) ? "-0" : "0";
    } else {
        const Decimal d = shortest<T>(std::fabs(value));
        const std::string digits = std::to_string(d.digits);
        // With an exponent: d.ddde+XX (at least two exponent digits).
        std::string sci = digits.substr(0, 1);
        if (d.count > 1) sci += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
        sci += exp;
        // Plain: the digits with the point placed, zeros added where needed.
        std::string plain;
        if (d.exponent >= d.count - 1) {
            // A whole number written plain is written exactly, as printf's %.0f writes it: the
            // same length as the shortest digits padded with zeros.
            char whole[400];
            std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
            plain = whole;
        } else if (d.exponent >= 0) {
            plain = digits.substr(0, static_cast<size_t>(d.exponent + 1)) + "." + digits.substr(static_cast<size_t>(d.exponent + 1));
        } else {
            plain = "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + digits;
        }
        text = (value < 0 ? "-" : "") + (plain.size() <= sci.size() ? plain : sci);
    }
    if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

template <class T>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
    const std::string copy(first, last);
    char* end = nullptr;
    errno = 0;
    T v;
    if constexpr (sizeof(T) == sizeof(float)) {
        v = std::strtof(copy.c_str(), &end);
    } else {
        v = std::strtod(copy.c_str(), &end);
    }
    if (end == copy.c_str()) return {first, std::errc::invalid_argument};
    // Out of range: beyond the largest value, or a nonzero decimal read as zero; a subnormal
    // result is a value.
    if (errno == ERANGE && (std::isinf(v) || v == 0)) {
        return {first + (end - copy.c_str()), std::errc::result_out_of_range};
    }
    value = v;
    return {first + (end - copy.c_str()), std::errc()};
}

}  // namespace heliox_chars

#if !defined(__cpp_lib_to_chars)
namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) { return heliox_chars::toChars(first, last, value); }
inline to_chars_result to_chars(char* first, char* last, double value) { return heliox_chars::toChars(first, last, value); }
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return heliox_chars::fromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return heliox_chars::fromChars(first, last, value);
}
}  // namespace std
#endif
