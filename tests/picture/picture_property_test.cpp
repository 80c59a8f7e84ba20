// SPDX-License-Identifier: GPL-2.0-or-later
// Random fixed-point pictures against an independent model: the exact decimal value of the
// single is worked out with integer arithmetic on its mantissa and exponent (no printf), rounded
// half up, and laid out by the plain meaning of the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "picture_test_support.h"

namespace {

// Exact decimal expansion of a finite single: digits before and after the point.
struct ExactDecimal {
    bool negative;
    std::string integerDigits;   // without leading zeros; empty for a magnitude below 1
    std::string fractionDigits;  // every digit after the point (no rounding)
};

// Decimal digits, least significant first, multiplied in place by a small factor.
void multiplyDigits(std::vector<int>* digits, int factor) {
    int carry = 0;
    for (int& d : *digits) {
        int v = d * factor + carry;
        d = v % 10;
        carry = v / 10;
    }
    while (carry > 0) {
        digits->push_back(carry % 10);
        carry /= 10;
    }
}

ExactDecimal exactDecimal(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    ExactDecimal exact{(bits >> 31) != 0, "", ""};
    uint32_t biased = (bits >> 23) & 0xFF;
    uint32_t mantissa = bits & 0x7FFFFF;
    int exponent = biased == 0 ? -149 : static_cast<int>(biased) - 150;
    if (biased != 0) mantissa |= 0x800000;
    // value = mantissa x 2^exponent = mantissa x 5^-exponent / 10^-exponent when exponent < 0.
    std::vector<int> digits;
    for (uint32_t m = mantissa; m > 0; m /= 10) digits.push_back(static_cast<int>(m % 10));
    int pointFromRight = 0;
    for (int i = 0; i < (exponent < 0 ? -exponent : exponent); ++i) multiplyDigits(&digits, exponent < 0 ? 5 : 2);
    if (exponent < 0) pointFromRight = -exponent;
    while (static_cast<int>(digits.size()) <= pointFromRight) digits.push_back(0);
    for (int i = static_cast<int>(digits.size()) - 1; i >= pointFromRight; --i)
        if (!exact.integerDigits.empty() || digits[i] != 0) exact.integerDigits += static_cast<char>('0' + digits[i]);
    for (int i = pointFromRight - 1; i >= 0; --i) exact.fractionDigits += static_cast<char>('0' + digits[i]);
    return exact;
}

// Rounds half up to places decimals; returns integer digits (no leading zeros) and decimals.
void roundHalfUp(const ExactDecimal& exact, int places, std::string* integerPart, std::string* fraction) {
    std::string frac = exact.fractionDigits;
    if (static_cast<int>(frac.size()) < places + 1) frac.resize(static_cast<size_t>(places + 1), '0');
    std::string kept = "0" + exact.integerDigits + frac.substr(0, static_cast<size_t>(places));
    if (frac[static_cast<size_t>(places)] >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        while (kept[i] == '9') kept[i--] = '0';
        ++kept[i];
    }
    size_t intLength = kept.size() - static_cast<size_t>(places);
    *integerPart = kept.substr(0, intLength);
    *fraction = kept.substr(intLength);
    size_t firstNonZero = integerPart->find_first_not_of('0');
    *integerPart = firstNonZero == std::string::npos ? "" : integerPart->substr(firstNonZero);
}

std::string groupThousands(const std::string& digits) {
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

struct FixedPicture {
    std::string prefix, suffix;
    int integerPlaces;   // '#' before the point
    int decimals;
    bool point, comma, leadingPlus, trailingPlus, trailingMinus;

    std::string text() const {
        std::string field;
        if (leadingPlus) field += '+';
        for (int i = 0; i < integerPlaces; ++i) {
            field += '#';
            if (i == 0 && comma) field += ',';
        }
        if (point) field += '.';
        field += std::string(static_cast<size_t>(decimals), '#');
        if (trailingPlus) field += '+';
        if (trailingMinus) field += '-';
        return prefix + field + suffix;
    }

    // What the field should read: digits, sign, fill with blanks, a leading zero when there is
    // room for it, and '%' in front of a number that does not fit.
    std::string expected(float value) const {
        ExactDecimal exact = exactDecimal(value);
        std::string integerPart, fraction;
        roundHalfUp(exact, decimals, &integerPart, &fraction);
        bool explicitSign = leadingPlus || trailingPlus || trailingMinus;
        std::string sign = exact.negative && !explicitSign ? "-" : "";
        int width = integerPlaces + (comma ? 1 : 0);
        std::string digits = comma ? groupThousands(integerPart) : integerPart;
        if (width == 0 && !sign.empty()) {
            // The sign takes a place the field does not have: it fits only a magnitude that
            // reads below 0.1; zero keeps its one integer digit and overflows.
            bool zero = exact.integerDigits.empty() && exact.fractionDigits.find_first_not_of('0') == std::string::npos;
            if (zero) digits = "0";
            bool fits = digits.empty() && fraction[0] == '0';
            return prefix + (fits ? "" : "%") + sign + digits + "." + fraction + suffix;
        }
        std::string body = sign + digits;
        bool overflow = static_cast<int>(body.size()) > width;
        if (!overflow) {
            if (digits.empty() && width > static_cast<int>(sign.size())) body = sign + "0";
            body = std::string(static_cast<size_t>(width) - body.size(), ' ') + body;
        }
        std::string out = prefix + (overflow ? "%" : "");
        if (leadingPlus) out += exact.negative ? '-' : '+';
        out += body;
        if (point) out += "." + fraction;
        if (trailingPlus) out += exact.negative ? '-' : '+';
        if (trailingMinus) out += exact.negative ? '-' : ' ';
        return out + suffix;
    }
};

float randomValue(std::mt19937_64& rng) {
    switch (rng() % 4) {
    case 0: {  // binary fractions: exact ties are common
        int64_t k = static_cast<int64_t>(rng() % 4000001) - 2000000;
        return static_cast<float>(std::ldexp(static_cast<double>(k), -static_cast<int>(rng() % 13)));
    }
    case 1: {  // decimal-looking values, as typed or computed
        int64_t k = static_cast<int64_t>(rng() % 20000001) - 10000000;
        return static_cast<float>(static_cast<double>(k) / std::pow(10.0, static_cast<double>(rng() % 8)));
    }
    case 2: {  // any finite single of moderate size
        uint32_t bits = static_cast<uint32_t>(rng());
        uint32_t biased = 127 - 30 + static_cast<uint32_t>(rng() % 62);
        bits = (bits & 0x807FFFFFu) | (biased << 23);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    default: {  // any finite single at all, subnormals and the largest included
        uint32_t bits = static_cast<uint32_t>(rng());
        if (((bits >> 23) & 0xFF) == 0xFF) bits &= ~(1u << 30);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    }
}

TEST(PictureProperty, FixedPointMatchesExactHalfUpRounding) {
    std::mt19937_64 rng(0x48454C494F58ULL);
    const char* prefixes[] = {"", ": ", "x"};
    const char* suffixes[] = {"", "  ", "|"};
    int failures = 0;
    for (int i = 0; i < 30000 && failures < 10; ++i) {
        FixedPicture picture{};
        picture.prefix = prefixes[rng() % 3];
        picture.suffix = suffixes[rng() % 3];
        picture.integerPlaces = static_cast<int>(rng() % 8);
        picture.decimals = static_cast<int>(rng() % 5);
        picture.point = picture.decimals > 0 || rng() % 4 == 0;
        if (picture.integerPlaces == 0 && picture.decimals == 0) picture.integerPlaces = 1;
        picture.comma = picture.integerPlaces > 0 && rng() % 4 == 0;
        picture.leadingPlus = rng() % 6 == 0;
        int trailing = static_cast<int>(rng() % 8);
        picture.trailingPlus = trailing == 0;
        picture.trailingMinus = trailing == 1;
        float value = randomValue(rng);
        std::string text = picture.text();
        Formatted got = formatValues(text, {value});
        std::string want = picture.expected(value);
        if (got.error != 0 || got.text != want) {
            ++failures;
            ADD_FAILURE() << "[" << text << "] " << std::hexfloat << value << std::defaultfloat << " (" << value
                          << "): got [" << got.text << "] error " << got.error << ", want [" << want << "]";
        }
    }
}

// The model itself, on values whose decimal expansion is known by hand.
TEST(PictureProperty, ExactDecimalModel) {
    ExactDecimal e = exactDecimal(0.1f);
    EXPECT_EQ(e.integerDigits, "");
    EXPECT_EQ(e.fractionDigits.substr(0, 27), "100000001490116119384765625");
    e = exactDecimal(-2.5f);
    EXPECT_TRUE(e.negative);
    EXPECT_EQ(e.integerDigits, "2");
    EXPECT_EQ(e.fractionDigits[0], '5');
    EXPECT_EQ(e.fractionDigits.find_first_not_of('0', 1), std::string::npos);
    e = exactDecimal(16777216.0f);
    EXPECT_EQ(e.integerDigits, "16777216");
    EXPECT_EQ(e.fractionDigits, "");
}

}  // namespace
