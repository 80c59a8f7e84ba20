// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/field_check.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/ascii.h"

namespace {

// How far a floating-point type reaches: the decimal magnitude m of 0.ddd x 10^m at each end
// with the leading digits of the largest and smallest values, and the digits a fraction may have.
struct FloatLimits {
    bool limited;
    bool letterD;            // D or d may start the exponent
    int maxLeadingZeros;     // more refuse
    int maxMagnitude;
    const char* maxDigits;   // compared at maxMagnitude
    int maxDigitsWithFraction;
    int minMagnitude;
    const char* minDigits;   // compared at minMagnitude
    const char* scanFormat;
};
constexpr FloatLimits singleLimits{true, false, 43, 39, "3402823", 8, -44, "1401298", "%f"};
constexpr FloatLimits doubleLimits{true, true, 322, 309, "17976931", 16, -323, "4940656", "%lf"};
constexpr FloatLimits extendedLimits{false, true, 0, 0, "", 0, 0, "", "%lf"};

constexpr int maxFieldText = 512;

void storeBytes(void* target, const void* value, int bytes, uint32_t type) {
    if (!(type & typeNoStore)) std::memcpy(target, value, static_cast<size_t>(bytes));
}

// A radix literal: &H, &O or &B and its digits. Gives the value, or false when refused.
// maxValue limits integers narrower than 64 bits.
bool parseRadixLiteral(const uint8_t* f, int32_t n, uint64_t maxValue, uint64_t* value) {
    *value = 0;
    if (n == 1) return true;
    int radix, maxDigits;
    switch (f[1]) {
    case 'H': case 'h': radix = 16; maxDigits = 16; break;
    case 'O': case 'o': radix = 8; maxDigits = (n > 2 && (f[2] == '0' || f[2] == '1')) ? 22 : 21; break;
    case 'B': case 'b': radix = 2; maxDigits = 64; break;
    default: return false;
    }
    if (n - 2 > maxDigits) return false;
    uint64_t v = 0;
    for (int32_t i = 2; i < n; ++i) {
        uint8_t c = f[i];
        int d = isDigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
        if (d >= radix) return false;
        v = v * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
    }
    if (v > maxValue) return false;
    *value = v;
    return true;
}

// Compares the kept significant digits with a reference, digit by digit, up to the
// reference's length: the first difference decides; running out of kept digits is equal.
int compareDigits(const char* kept, int keptCount, const char* reference) {
    for (int i = 0; reference[i] && i < keptCount; ++i)
        if (kept[i] != reference[i]) return kept[i] < reference[i] ? -1 : 1;
    return 0;
}

// The decimal grammar of a floating-point field and the limits of its type. On success the
// text to convert is in scan (zero-terminated, D changed to E); empty scan means the value is 0.
bool checkDecimalFloat(const uint8_t* f, int32_t n, const FloatLimits& lim, char* scan) {
    scan[0] = 0;
    int32_t i = 0;
    if (f[0] == '+') return false;
    if (f[0] == '-') ++i;
    if (i == n) return true;  // a lone minus sign
    int32_t signEnd = i;
    if (f[i] == '0') {
        if (i == n - 1) return true;
        if (f[i + 1] != '.') return false;  // no leading zero before further digits
        ++i;
    }

    enum { integerPart, fractionPart, exponentLetter, exponentSign, exponentDigits } part = integerPart;
    int intDigits = 0, fracDigits = 0, leadingZeros = 0;
    bool anyNonZero = false, fractionNonZero = false;
    int32_t pointAt = -1;
    char kept[9];
    int keptCount = 0;
    auto keep = [&](uint8_t c) {
        if (keptCount < 8) kept[keptCount] = static_cast<char>(c);
        ++keptCount;
    };
    bool exponentNegative = false;
    long exponent = 0;
    int expDigits = 0;
    uint8_t firstExpDigit = 0;

    for (; i < n; ++i) {
        uint8_t c = f[i];
        bool letter = c == 'E' || c == 'e' || c == 'D' || c == 'd';
        bool letterD = c == 'D' || c == 'd';
        switch (part) {
        case integerPart:
            if (isDigit(c)) {
                ++intDigits;
                keep(c);
                anyNonZero |= c != '0';
            } else if (c == '.') {
                part = fractionPart;
                pointAt = i;
            } else if (letter && i != signEnd && (!letterD || lim.letterD)) {
                part = exponentLetter;
            } else {
                return false;
            }
            break;
        case fractionPart:
            if (isDigit(c)) {
                ++fracDigits;
                if (c == '0' && !fractionNonZero) {
                    ++leadingZeros;
                    if (intDigits > 0) keep(c);
                } else {
                    fractionNonZero = anyNonZero = true;
                    keep(c);
                }
            } else if (letter && keptCount > 0 && i != pointAt + 1 && (!letterD || lim.letterD)) {
                part = exponentLetter;
            } else {
                return false;
            }
            break;
        case exponentLetter:
            if (c == '-' || c == '+') {
                exponentNegative = c == '-';
                part = exponentSign;
                break;
            }
            [[fallthrough]];
        case exponentSign:
        case exponentDigits:
            if (!isDigit(c)) return false;
            if (expDigits == 0) firstExpDigit = c;
            else if (firstExpDigit == '0') return false;  // 1E05: no leading zero in the exponent
            ++expDigits;
            if (exponent < 1000000) exponent = exponent * 10 + (c - '0');
            part = exponentDigits;
            break;
        }
    }

    if (lim.limited) {
        // A fraction that is the single digit 0 (as in 5.0) counts as none.
        bool singleZeroFraction = fracDigits == 1 && !fractionNonZero;
        int fraction = singleZeroFraction ? 0 : fracDigits;
        int zeros = singleZeroFraction ? 0 : leadingZeros;
        if (zeros > lim.maxLeadingZeros) return false;
        if (anyNonZero) {
            long m = (intDigits > 0 ? intDigits : -zeros) + (exponentNegative ? -exponent : exponent);
            int keptShown = keptCount < 8 ? keptCount : 8;
            if (m > lim.maxMagnitude) return false;
            if (m == lim.maxMagnitude && compareDigits(kept, keptShown, lim.maxDigits) > 0) return false;
            if (fraction > 0) {
                int digits = intDigits > 0 ? intDigits + fraction : fraction - zeros;
                if (digits > lim.maxDigitsWithFraction) return false;
            }
            if (m < lim.minMagnitude) return false;
            if (m == lim.minMagnitude && compareDigits(kept, keptShown, lim.minDigits) < 0) return false;
        }
    }

    for (int32_t k = 0; k < n; ++k) scan[k] = (f[k] == 'D' || f[k] == 'd') ? 'E' : static_cast<char>(f[k]);
    scan[n] = 0;
    return true;
}

bool storeFloatField(const uint8_t* f, int32_t n, uint32_t type, void* target) {
    int size = static_cast<int>(type & typeSizeMask);
    const FloatLimits& lim = size == 32 ? singleLimits : size == 64 ? doubleLimits : extendedLimits;
    if (f[0] == '&') {
        uint64_t v;
        if (!parseRadixLiteral(f, n, UINT64_MAX, &v)) return false;
        if (size == 32) {
            float x = static_cast<float>(v);
            storeBytes(target, &x, 4, type);
        } else if (size == 64) {
            double x = static_cast<double>(v);
            storeBytes(target, &x, 8, type);
        } else {
            long double x = static_cast<long double>(v);
            storeBytes(target, &x, sizeof x, type);
        }
        return true;
    }
    char scan[maxFieldText + 1];
    if (!checkDecimalFloat(f, n, lim, scan)) return false;
    if (scan[0] == 0) return true;  // lone minus sign or 0: the variable stays 0
    if (size == 32) {
        float x = 0;
        if (std::sscanf(scan, lim.scanFormat, &x) != 1) return true;  // "." alone: still 0
        // A value at the very top of the range can still round up to infinity: refuse it rather
        // than store an infinity the user never typed.
        if (std::isinf(x)) return false;
        storeBytes(target, &x, 4, type);
    } else {
        double x = 0;
        if (std::sscanf(scan, lim.scanFormat, &x) != 1) return true;
        if (std::isinf(x)) return false;
        if (size == 64) {
            storeBytes(target, &x, 8, type);
        } else {
            long double wide = x;
            storeBytes(target, &wide, sizeof wide, type);
        }
    }
    return true;
}

void storeInteger(void* target, uint64_t bits, uint32_t type) {
    uint8_t bytes[8];
    for (int k = 0; k < 8; ++k) bytes[k] = static_cast<uint8_t>(bits >> (8 * k));
    storeBytes(target, bytes, numericTypeBytes(type), type);
}

bool storeIntegerField(const uint8_t* f, int32_t n, uint32_t type, void* target) {
    int size = static_cast<int>(type & typeSizeMask);
    if (size < 1 || size > 64) return false;
    bool isUnsigned = (type & typeUnsigned) != 0;
    if (f[0] == '&') {
        uint64_t maxValue = size >= 64 ? UINT64_MAX : (uint64_t{1} << size) - 1;
        uint64_t v;
        if (!parseRadixLiteral(f, n, maxValue, &v)) return false;
        storeInteger(target, v, type);
        return true;
    }
    int32_t i = 0;
    bool negative = false;
    if (f[0] == '-') {
        if (isUnsigned) return false;
        negative = true;
        ++i;
    }
    if (i == n) return true;
    if (f[i] == '0' && i != n - 1) return false;
    for (int32_t k = i; k < n; ++k)
        if (!isDigit(f[k])) return false;
    int32_t digits = n - i;
    char text[maxFieldText + 1];
    std::memcpy(text, f, static_cast<size_t>(n));
    text[n] = 0;
    if (size == 64) {
        const char* limit = isUnsigned ? "18446744073709551615" : negative ? "9223372036854775808" : "9223372036854775807";
        int32_t limitDigits = static_cast<int32_t>(std::strlen(limit));
        if (digits > limitDigits) return false;
        if (digits == limitDigits && std::memcmp(f + i, limit, static_cast<size_t>(digits)) > 0) return false;
        uint64_t bits = 0;
        if (isUnsigned) {
            unsigned long long v = 0;
            std::sscanf(text, "%llu", &v);
            bits = v;
        } else {
            long long v = 0;
            std::sscanf(text, "%lli", &v);
            bits = static_cast<uint64_t>(v);
        }
        storeInteger(target, bits, type);
        return true;
    }
    if (digits > 10) return false;  // beyond any range of 32 bits or less
    int64_t magnitude = 0;
    for (int32_t k = i; k < n; ++k) magnitude = magnitude * 10 + (f[k] - '0');
    int64_t v = negative ? -magnitude : magnitude;
    int64_t low = isUnsigned ? 0 : -(int64_t{1} << (size - 1));
    int64_t high = isUnsigned ? (int64_t{1} << size) - 1 : (int64_t{1} << (size - 1)) - 1;
    if (v < low || v > high) return false;
    storeInteger(target, static_cast<uint64_t>(v), type);
    return true;
}

}  // namespace

int numericTypeBytes(uint32_t type) {
    int size = static_cast<int>(type & typeSizeMask);
    if (type & typeFloat) return size == 32 ? 4 : size == 64 ? 8 : 32;
    int bytes = (size + 7) / 8;
    return bytes < 1 ? 1 : bytes > 8 ? 8 : bytes;
}

bool storeNumericField(const uint8_t* field, int32_t length, uint32_t type, void* target) {
    if (!(type & typeNoStore)) std::memset(target, 0, static_cast<size_t>(numericTypeBytes(type)));
    if (length <= 0) return true;
    if (length > maxFieldText) return false;
    if (type & typeFloat) return storeFloatField(field, length, type, target);
    return storeIntegerField(field, length, type, target);
}
