// SPDX-License-Identifier: GPL-2.0-or-later
// The exact digits of singles, made with integer arithmetic, against glibc's printf: "%.*e" with
// 111 decimals writes every significant digit of a single exactly (it rounds nothing a single
// has), so both must agree on sign, digits and exponent. Every binary exponent is covered, the
// subnormals, zeros and both signs included, and then random bit patterns.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "console/exact_digits.h"
#include "console/picture_format.h"

namespace {

// Optimised builds check a few million random patterns; the sanitizer builds, unoptimised and
// several times slower, a sample that keeps the test within seconds there.
#if defined(__OPTIMIZE__)
constexpr int randomPatterns = 2000000;
#else
constexpr int randomPatterns = 150000;
#endif

struct Reference {
    bool negative;
    std::string digits;  // significant digits, no trailing zeros ("0" for zero)
    int32_t exponent;    // power of ten of the first digit
};

Reference printfReference(float value) {
    char text[160];
    int n = std::snprintf(text, sizeof text, "%.*e", singleDigitsMax - 1, static_cast<double>(value));
    Reference ref{text[0] == '-', "", 0};
    const char* p = text + (ref.negative ? 1 : 0);
    const char* end = text + (n > 0 && n < static_cast<int>(sizeof text) ? n : 0);
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') ref.digits += *p;
    if (p < end) ref.exponent = static_cast<int32_t>(std::strtol(p + 1, nullptr, 10));
    size_t last = ref.digits.find_last_not_of('0');
    ref.digits.resize(last == std::string::npos ? 1 : last + 1);
    return ref;
}

float fromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Compares both the digit source and the picture's 256-digit form with the reference; returns
// false (after one failure message) on a mismatch.
bool agreesWithPrintf(uint32_t bits) {
    const float value = fromBits(bits);
    const Reference ref = printfReference(value);

    uint8_t digits[singleDigitsMax];  // exactly the promised room: a write past it is caught
    int32_t exponent = -99999;
    const int32_t count = exactSingleDigits(value, digits, &exponent);
    const bool countFits = count >= 1 && count <= singleDigitsMax;
    const std::string got = countFits ? std::string(digits, digits + count) : std::string();
    if (!countFits || got != ref.digits || exponent != ref.exponent) {
        ADD_FAILURE() << "bits 0x" << std::hex << bits << std::dec << ": digits " << got << " e" << exponent
                      << ", printf " << ref.digits << " e" << ref.exponent;
        return false;
    }

    DecimalForm form;
    if (!decimalFromSingle(value, &form)) {
        ADD_FAILURE() << "bits 0x" << std::hex << bits << ": no form";
        return false;
    }
    const std::string formDigits(form.digits, form.digits + (form.count == 256 ? 256 : 0));
    const std::string wanted = ref.digits + std::string(256 - ref.digits.size(), '0');
    if (form.negative != (ref.negative ? 1 : 0) || formDigits != wanted || form.scale != ref.exponent - 255) {
        ADD_FAILURE() << "bits 0x" << std::hex << bits << std::dec << ": form negative " << int(form.negative)
                      << " count " << form.count << " scale " << form.scale << ", printf exponent "
                      << ref.exponent;
        return false;
    }
    return true;
}

TEST(ExactDigits, EveryBinaryExponentAgreesWithPrintf) {
    const uint32_t mantissas[] = {0x000000, 0x000001, 0x7FFFFF, 0x400000, 0x2AAAAB, 0x0CCCCD};
    int failures = 0;
    for (uint32_t biased = 0; biased < 0xFF && failures < 10; ++biased)
        for (uint32_t mantissa : mantissas)
            for (uint32_t sign : {0u, 1u})
                if (!agreesWithPrintf(sign << 31 | biased << 23 | mantissa)) ++failures;
}

TEST(ExactDigits, KnownExpansions) {
    struct Case {
        float value;
        const char* digits;
        int32_t exponent;
    };
    const Case cases[] = {
        {0.0f, "0", 0},
        {-0.0f, "0", 0},
        {1.0f, "1", 0},
        {10.0f, "1", 1},  // trailing zeros of a whole number are not digits
        {0.1f, "100000001490116119384765625", -1},
        {12.25f, "1225", 1},
        {16777216.0f, "16777216", 7},
        {3.4028235e38f, "34028234663852885981170418348451692544", 38},
        {fromBits(1), "140129846432481707092372958328991613128026194187651577175706828388979108268586060148663818"
                      "836212158203125", -45},  // the smallest subnormal, 2^-149
    };
    for (const Case& c : cases) {
        uint8_t digits[singleDigitsMax];
        int32_t exponent = 0;
        int32_t count = exactSingleDigits(c.value, digits, &exponent);
        EXPECT_EQ(std::string(digits, digits + count), c.digits) << c.value;
        EXPECT_EQ(exponent, c.exponent) << c.value;
    }
}

TEST(ExactDigits, RandomBitPatternsAgreeWithPrintf) {
    std::mt19937 rng(0x48454C49);
    int failures = 0;
    for (int i = 0; i < randomPatterns && failures < 10; ++i) {
        uint32_t bits = static_cast<uint32_t>(rng());
        if (((bits >> 23) & 0xFF) == 0xFF) bits ^= 1u << 30;  // infinities and NaNs have no digits
        if (!agreesWithPrintf(bits)) ++failures;
    }
}

}  // namespace
