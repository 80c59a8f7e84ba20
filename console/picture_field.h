// SPDX-License-Identifier: GPL-2.0-or-later
// One field of a picture: what the field scan finds in the picture, and how a number is
// written into it. Shared by the files of picture formatting only.
#pragma once
#include <cstdint>

#include "console/picture_format.h"

// Description of one field, clean at the start of every scan.
struct PictureField {
    int32_t start;            // index of the field's first character
    int32_t end;              // index after its last character
    int32_t state;            // 0 before anything, 1 after a leading '+', 2 integer places,
                              // 3 after the point, 4 after an exponent mark
    int32_t intPositions;     // places before the point
    int32_t fracPositions;    // '#' places after the point
    int32_t expDigits;        // 0, or 2 / 3 for four / five '^'
    uint8_t leadingPlus;
    uint8_t currency;         // '$' before the digits
    uint8_t starFill;         // fill with '*' instead of blanks
    uint8_t comma;
    uint8_t point;
    uint8_t trailingPlus;
    uint8_t trailingMinus;
};

// Scans from position (< length). Returns true when a numeric field starts there.
bool scanPictureField(const uint8_t* picture, int32_t length, int32_t position, PictureField* field);

// String field at position: 0 when there is none, -1 for '&' (the whole text), otherwise its
// width, which is also the number of picture characters it takes ('!' 1, '\  \' 2 or more).
int32_t stringFieldWidth(const uint8_t* picture, int32_t length, int32_t position);

// Most bytes writeNumericField writes for this field and a number whose count + scale is
// intDigits.
int64_t numericFieldBound(const PictureField& field, int64_t intDigits);

// Writes the number into the field at dst (room: numericFieldBound bytes), rounding half up on
// form's digits first (form is changed by the rounding). Returns the number of bytes written.
int32_t writeNumericField(const PictureField& field, DecimalForm* form, uint8_t exponentLetter,
                          uint8_t* dst);
