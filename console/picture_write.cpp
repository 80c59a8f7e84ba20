// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a number into one numeric field: sign place, overflow, fill, currency, commas,
// leading zero, exponent, and the half-up rounding on the exact digits that rewrites the field.
#include <cstring>

#include "console/picture_field.h"

namespace {

// The field's shape once the number is known (sign place and overflow settled).
struct FieldLayout {
    bool overflow;
    int32_t signSlot;        // 0 none, 1 '-' or blank, 2 a '0' written in the sign place
    int32_t intPositions;    // exponent fields: digits before the point
    int32_t intWidth;        // fixed point: characters before the point (commas included)
    int32_t fracPositions;
    bool point;
    int32_t exponent;        // exponent fields
    int32_t expDigits;
};

uint8_t digitAt(const DecimalForm& form, int64_t i) {
    return i >= 0 && i < form.count ? form.digits[i] : '0';  // digits that ran out read as '0'
}

int32_t decimalLength(int64_t n) {
    int32_t length = 1;
    for (n = n < 0 ? -n : n; n >= 10; n /= 10) ++length;
    return length;
}

bool explicitSign(const PictureField& field) {
    return field.leadingPlus || field.trailingPlus || field.trailingMinus;
}

// Zero has no integer digit to show when the field has no integer place. Only exactly none:
// a field whose only place went to the sign (-1 left) keeps zero's integer digit.
void dropZeroIntegerDigit(int32_t intPositions, DecimalForm* form) {
    if (intPositions == 0 && form->count > 0 && form->count + form->scale == 1 && form->digits[0] == '0')
        --form->scale;
}

FieldLayout layoutFixed(const PictureField& field, DecimalForm* form) {
    FieldLayout layout{};
    layout.fracPositions = field.fracPositions;
    layout.point = field.point;
    layout.signSlot = form->negative && !explicitSign(field) ? 1 : 0;
    int32_t places = field.intPositions - layout.signSlot;
    int32_t holds = field.comma ? places - places / 4 : places;  // every fourth place is a comma
    layout.intWidth = places;
    dropZeroIntegerDigit(places, form);
    // The integer digits (count + scale) are compared as they stand, zero or below for a
    // magnitude under 1. A negative value in a field with no integer place ([.##]) leaves -1
    // places: it fits only below 0.1 (count + scale of -1 or less); 0.1 and more, and zero with
    // its one integer digit, overflow.
    int64_t intDigits = static_cast<int64_t>(form->count) + form->scale;
    if (intDigits > holds) {
        layout.overflow = true;
        layout.intWidth = static_cast<int32_t>(field.comma ? intDigits + (intDigits - 1) / 3 : intDigits);
    }
    return layout;
}

FieldLayout layoutExponent(const PictureField& field, DecimalForm* form) {
    FieldLayout layout{};
    layout.fracPositions = field.fracPositions;
    layout.point = field.point;
    layout.expDigits = field.expDigits;
    layout.signSlot = explicitSign(field) ? 0 : 1;
    layout.intPositions = field.intPositions - layout.signSlot;
    if (layout.intPositions == -1) {  // no '#' before the point: the sign takes a fraction place
        layout.intPositions = 0;
        --layout.fracPositions;
        if (layout.fracPositions == 0) {
            layout.point = false;
            layout.intPositions = 1;
        }
    }
    dropZeroIntegerDigit(layout.intPositions, form);
    if (!form->negative && layout.signSlot == 1 && layout.intPositions < 1) {
        if (layout.fracPositions > 0) {
            layout.signSlot = 2;  // keeps a '0' before the point
        } else {
            layout.signSlot = 0;
            ++layout.intPositions;
        }
    }
    if (layout.intPositions == 0 && layout.fracPositions == 0) {
        layout.overflow = true;
        layout.intPositions = 1;
    }
    layout.exponent = (form->count + form->scale - 1) - (layout.intPositions - 1);
    int32_t needed = decimalLength(layout.exponent);
    if (needed > layout.expDigits) {
        layout.overflow = true;
        layout.expDigits = needed;
    }
    return layout;
}

// Writes the fixed-point field up to its trailing sign. *next is the index of the digit left
// after the last one written, or -1 when what follows is a zero before the first digit.
uint8_t* writeFixedBody(const PictureField& field, const FieldLayout& layout, const DecimalForm& form,
                        uint8_t* p, int64_t* next) {
    if (layout.overflow) *p++ = '%';
    if (field.leadingPlus) *p++ = form.negative ? '-' : '+';
    int64_t intCount = form.count + form.scale;
    int64_t zeros = intCount < 0 ? -intCount : 0;  // zeros after the point before the first digit
    int64_t intChars = field.comma ? intCount + (intCount - 1) / 3 : intCount;
    if (intChars < 0) intChars = 0;
    int64_t fill = layout.intWidth - intChars;
    bool leadingZero = intChars == 0 && fill > 0;
    if (leadingZero) --fill;
    for (int64_t k = 0; k < fill; ++k) *p++ = field.starFill ? '*' : ' ';
    if (layout.signSlot == 1) *p++ = '-';
    if (field.currency) *p++ = '$';
    if (leadingZero) *p++ = '0';
    int64_t d = 0;
    for (int64_t k = 0; k < intChars; ++k)
        *p++ = field.comma && (intChars - k) % 4 == 0 ? ',' : digitAt(form, d++);
    if (layout.point) *p++ = '.';
    for (int32_t k = 0; k < layout.fracPositions; ++k) {
        if (zeros > 0) {
            *p++ = '0';
            --zeros;
        } else {
            *p++ = digitAt(form, d++);
        }
    }
    *next = zeros > 0 ? -1 : d;
    return p;
}

uint8_t* writeExponentBody(const PictureField& field, const FieldLayout& layout, const DecimalForm& form,
                           uint8_t* p, int64_t* next) {
    if (layout.overflow) *p++ = '%';
    if (field.leadingPlus) *p++ = form.negative ? '-' : '+';
    if (field.currency) *p++ = '$';
    if (layout.signSlot == 1) *p++ = form.negative ? '-' : ' ';
    if (layout.signSlot == 2) *p++ = '0';
    int64_t d = 0;
    for (int32_t k = 0; k < layout.intPositions; ++k) *p++ = digitAt(form, d++);
    if (layout.point) *p++ = '.';
    for (int32_t k = 0; k < layout.fracPositions; ++k) *p++ = digitAt(form, d++);
    *next = d;
    return p;
}

uint8_t* writeExponentTail(const FieldLayout& layout, uint8_t exponentLetter, uint8_t* p) {
    *p++ = exponentLetter;
    *p++ = layout.exponent < 0 ? '-' : '+';
    int32_t length = decimalLength(layout.exponent);
    for (int32_t k = length; k < layout.expDigits; ++k) *p++ = '0';
    int64_t magnitude = layout.exponent < 0 ? -static_cast<int64_t>(layout.exponent) : layout.exponent;
    for (int32_t k = length - 1; k >= 0; --k) {
        p[k] = static_cast<uint8_t>('0' + magnitude % 10);
        magnitude /= 10;
    }
    return p + length;
}

// Adds 1 to the digit at index last with carries; last -1 is the place above the first digit.
// A carry out of the first digit puts a new leading '1' in front.
void roundUpAt(DecimalForm* form, int64_t last) {
    for (int64_t i = last; i >= 0; --i) {
        if (form->digits[i] != '9') {
            ++form->digits[i];
            return;
        }
        form->digits[i] = '0';
    }
    if (form->count == decimalDigitsCapacity) {  // keep the form in bounds: drop the last digit
        --form->count;
        ++form->scale;
    }
    std::memmove(form->digits + 1, form->digits, static_cast<size_t>(form->count));
    form->digits[0] = '1';
    ++form->count;
}

}  // namespace

int64_t numericFieldBound(const PictureField& field, int64_t intDigits) {
    int64_t n = (intDigits < 0 ? -intDigits : intDigits) + 2;
    return 32 + static_cast<int64_t>(field.intPositions) + field.fracPositions + n + n / 3;
}

int32_t writeNumericField(const PictureField& field, DecimalForm* form, uint8_t exponentLetter,
                          uint8_t* dst) {
    bool rounded = false;
    for (;;) {
        bool fixed = field.expDigits == 0;
        FieldLayout layout = fixed ? layoutFixed(field, form) : layoutExponent(field, form);
        int64_t next = -1;
        uint8_t* p = fixed ? writeFixedBody(field, layout, *form, dst, &next)
                           : writeExponentBody(field, layout, *form, dst, &next);
        // Half up on the exact digits, once per field: a field that rounds is written again
        // with the new digits, and may then overflow into a new integer digit.
        if (!rounded && next >= 0 && next < form->count && form->digits[next] >= '5') {
            roundUpAt(form, next - 1);
            rounded = true;
            continue;
        }
        if (!fixed) p = writeExponentTail(layout, exponentLetter, p);
        if (field.trailingPlus) *p++ = form->negative ? '-' : '+';
        if (field.trailingMinus) *p++ = form->negative ? '-' : ' ';
        return static_cast<int32_t>(p - dst);
    }
}
