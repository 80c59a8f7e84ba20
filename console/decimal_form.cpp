// SPDX-License-Identifier: GPL-2.0-or-later
// The exact decimal form of a value as 256 digits (one before the point, 255 after it in
// exponent notation), so that the picture's own rounding works on exact digits. A single's
// digits come from integer arithmetic; a double's from the C library's "% .255E". Rounding is
// never left to printf, whose ties go to even.
#include <cstdio>
#include <cstring>

#include "console/exact_digits.h"
#include "console/picture_format.h"
#include "platform/ascii.h"

namespace {

constexpr int32_t formDigits = 256;
static_assert(singleDigitsMax <= formDigits && formDigits <= decimalDigitsCapacity);

// Reads " d.ddd...E+xx" / "-d.ddd...E-xx". Infinity and NaN have no digits before an 'E'.
bool readExponentText(const char* text, DecimalForm* form) {
    uint8_t negative = text[0] == '-' ? 1 : 0;
    const char* p = text + 1;
    uint8_t digits[formDigits];
    int32_t count = 0;
    if (!isDigit(*p)) return false;
    digits[count++] = static_cast<uint8_t>(*p++);
    if (*p != 0 && *p != 'E') ++p;  // the decimal point, whatever the locale makes it
    while (isDigit(*p) && count < formDigits) digits[count++] = static_cast<uint8_t>(*p++);
    if (count != formDigits || *p != 'E') return false;
    ++p;
    bool negativeExponent = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (!isDigit(*p)) return false;
    int32_t exponent = 0;
    while (isDigit(*p) && exponent < 100000) exponent = exponent * 10 + (*p++ - '0');
    if (negativeExponent) exponent = -exponent;

    form->negative = negative;
    form->count = count;
    form->scale = exponent - (formDigits - 1);
    for (int32_t i = 0; i < count; ++i) form->digits[i] = digits[i];
    return true;
}

}  // namespace

bool decimalFromDouble(double value, DecimalForm* form) {
    char text[320];
    int n = std::snprintf(text, sizeof text, "% .255E", value);
    if (n <= 0 || n >= static_cast<int>(sizeof text)) return false;
    return readExponentText(text, form);
}

bool decimalFromSingle(float value, DecimalForm* form) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (((bits >> 23) & 0xFF) == 0xFF) return false;  // infinite or not a number
    int32_t exponent = 0;
    // Every significant digit of a single fits in the form's 256; the rest are zeros, as
    // "% .255E" of the widened value writes them.
    const int32_t significant = exactSingleDigits(value, form->digits, &exponent);
    std::memset(form->digits + significant, '0', static_cast<size_t>(formDigits - significant));
    form->negative = static_cast<uint8_t>(bits >> 31);
    form->count = formDigits;
    form->scale = exponent - (formDigits - 1);
    return true;
}
