// SPDX-License-Identifier: GPL-2.0-or-later
// The exact decimal expansion of a single with integer arithmetic alone. The value m x 2^e is
// brought to a whole number N and a count of decimal places: N = m x 2^e with no places when
// e >= 0, otherwise N = m x 5^-e with -e places (m x 2^e = m x 5^-e / 10^-e). N is held in
// base-10^9 limbs and multiplied by the largest powers of 2 or 5 a limb step takes.
#include "console/exact_digits.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint32_t limbBase = 1000000000;
constexpr int32_t limbDigits = 9;
constexpr int32_t limbCapacity = singleDigitsMax / limbDigits + 2;

// Steps whose factor stays below 2^32, so that limb x factor + carry fits 64 bits.
constexpr int32_t twoStep = 31;
constexpr int32_t fiveStep = 13;
constexpr uint32_t powersOfFive[fiveStep + 1] = {
    1u,       5u,        25u,        125u,       625u,        3125u,       15625u,
    78125u,   390625u,   1953125u,   9765625u,   48828125u,   244140625u,  1220703125u,
};

// Multiplies the number in limbs[0, n) (least significant first) by factor; returns the new
// number of limbs.
int32_t multiplyLimbs(uint32_t* limbs, int32_t n, uint32_t factor) {
    uint64_t carry = 0;
    for (int32_t i = 0; i < n; ++i) {
        uint64_t v = static_cast<uint64_t>(limbs[i]) * factor + carry;
        carry = v / limbBase;
        limbs[i] = static_cast<uint32_t>(v - carry * limbBase);
    }
    while (carry != 0) {
        uint64_t next = carry / limbBase;
        limbs[n++] = static_cast<uint32_t>(carry - next * limbBase);
        carry = next;
    }
    return n;
}

// "00" to "99": two digits per division.
constexpr auto digitPairs = [] {
    struct Pairs {
        uint8_t bytes[200];
    } pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs.bytes[2 * i] = static_cast<uint8_t>('0' + i / 10);
        pairs.bytes[2 * i + 1] = static_cast<uint8_t>('0' + i % 10);
    }
    return pairs;
}();

// The nine digits of a limb below the top one, leading zeros included.
void writeNineDigits(uint32_t limb, uint8_t* p) {
    for (int32_t i = limbDigits - 2; i > 0; i -= 2) {
        std::memcpy(p + i, digitPairs.bytes + 2 * (limb % 100), 2);
        limb /= 100;
    }
    p[0] = static_cast<uint8_t>('0' + limb);
}

}  // namespace

int32_t exactSingleDigits(float value, uint8_t* digits, int32_t* exponent) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const uint32_t biased = (bits >> 23) & 0xFF;
    uint32_t mantissa = bits & 0x7FFFFF;
    int32_t binaryExponent = biased == 0 ? -149 : static_cast<int32_t>(biased) - 150;
    if (biased != 0) mantissa |= 0x800000;
    if (mantissa == 0) {
        digits[0] = '0';
        *exponent = 0;
        return 1;
    }
    // Whole factors of 2 in the mantissa cost no work as part of the exponent (and an odd
    // m x 5^k never ends in a zero digit).
    const int32_t evenBits = std::countr_zero(mantissa);
    mantissa >>= evenBits;
    binaryExponent += evenBits;

    uint32_t limbs[limbCapacity];
    limbs[0] = mantissa;  // below 2^24, so one limb
    int32_t n = 1;
    int32_t places = 0;
    if (binaryExponent >= 0) {
        for (int32_t k = binaryExponent; k > 0; k -= twoStep)
            n = multiplyLimbs(limbs, n, 1u << (k < twoStep ? k : twoStep));
    } else {
        places = -binaryExponent;
        for (int32_t k = places; k > 0; k -= fiveStep)
            n = multiplyLimbs(limbs, n, powersOfFive[k < fiveStep ? k : fiveStep]);
    }

    // The top limb without its leading zeros, then nine digits for every limb below it.
    uint8_t top[limbDigits];
    int32_t topLength = 0;
    for (uint32_t t = limbs[n - 1]; t != 0; t /= 10) top[topLength++] = static_cast<uint8_t>('0' + t % 10);
    uint8_t* p = digits;
    while (topLength > 0) *p++ = top[--topLength];
    for (int32_t i = n - 2; i >= 0; --i, p += limbDigits) writeNineDigits(limbs[i], p);

    int32_t count = static_cast<int32_t>(p - digits);
    *exponent = count - 1 - places;
    while (count > 1 && digits[count - 1] == '0') --count;
    return count;
}
