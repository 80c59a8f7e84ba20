// SPDX-License-Identifier: GPL-2.0-or-later
// Exact decimal digits of a single-precision value by integer arithmetic: a finite single is
// m x 2^e with a 24-bit m, so m x 2^e (e >= 0) or m x 5^-e (e < 0, then shifted -e decimal
// places) held in base-10^9 limbs gives every digit of it, at most 112 of them.
#pragma once
#include <cstdint>

// Most significant digits a single has (the smallest ones: 2^24 x 5^149 has 112 digits).
constexpr int32_t singleDigitsMax = 112;

// Writes the significant digits of |value| to digits (room: singleDigitsMax): '0'-'9', most
// significant first, without leading or trailing zeros, "0" for zero. Returns their number and
// sets *exponent to the power of ten of the first digit (0 for zero). value must be finite.
int32_t exactSingleDigits(float value, uint8_t* digits, int32_t* exponent);
