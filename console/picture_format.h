// SPDX-License-Identifier: GPL-2.0-or-later
// Picture formatting: turns numbers into text through a picture such as "####.#" (digit places,
// point, sign, fill, currency, commas, exponent, literals). The core works on plain bytes and
// needs no page; the statement form prints the result through text output.
#pragma once
#include <cstdint>

#include "runtime/rt_string.h"

// Room for the 256 digits of "% .255E" plus the new leading digit a rounding carry may add.
constexpr int32_t decimalDigitsCapacity = 260;

// The value being formatted: magnitude = digits (read as a whole number) x 10^scale.
struct DecimalForm {
    uint8_t negative;                        // 1 when the sign is minus, negative zero included
    int32_t count;                           // number of digits
    int32_t scale;                           // count + scale = digits before the decimal point
    uint8_t digits[decimalDigitsCapacity];   // '0'-'9', most significant first
};

// Bytes the formatter appends to: bytes[0, length) are taken, bytes[length, capacity) free.
// The bytes are not zero-terminated.
struct PictureBuffer {
    uint8_t* bytes;
    int32_t length;
    int32_t capacity;
};

// Where the picture stands after one value, and the run-time error the value raised (0: none).
struct PictureStep {
    int32_t position;   // start of the next value's field, or 0 when the picture was used up
    int32_t error;      // 0, 5 "Illegal function call", 13 "Type mismatch" or pictureNoRoom
};

constexpr int32_t pictureNoRoom = -1;   // the buffer had less free room than pictureAppendBound

// Exact decimal form of a value as the 256 digits of "% .255E" (a single's every digit fits in
// them; a single's are computed with integer arithmetic, a double's read from the C library).
// Returns false for an infinite value or NaN, which have no exponent digits; form is then left
// untouched.
bool decimalFromSingle(float value, DecimalForm* form);
bool decimalFromDouble(double value, DecimalForm* form);

// Most bytes one applyPicture call may append for a picture of pictureLength bytes and the
// given number (or, with number null, a string value of textLength bytes).
int64_t pictureAppendBound(int32_t pictureLength, const DecimalForm* number, int32_t textLength);

// The formatter, from position (0-based) in the picture, for one value: a number (number not
// null; exponentLetter 'E' for singles, 'D' for doubles) or a string value (number null, text
// of textLength bytes). Appends literals and the value's field to out and returns where the next
// value's field starts. Needs out->capacity - out->length >= pictureAppendBound(...); with less
// room it appends nothing and reports pictureNoRoom. On error 5 or 13 the bytes appended before
// the error stay in out. Pure: no global state is read or written.
PictureStep applyPicture(const uint8_t* picture, int32_t pictureLength, int32_t position,
                         PictureBuffer* out, const DecimalForm* number, const uint8_t* text,
                         int32_t textLength, uint8_t exponentLetter);

// applyPicture for one single-precision value, with its DecimalForm made here. An infinite
// value or NaN reports error 5 and appends nothing. Same buffer contract as applyPicture, with
// the bound of pictureSingleBound.
PictureStep pictureFormatSingle(const uint8_t* picture, int32_t pictureLength, float value,
                                int32_t position, PictureBuffer* out);
// Bound of pictureFormatSingle: pictureAppendBound for the widest single.
int64_t pictureSingleBound(int32_t pictureLength);

// --- Runtime operations (program thread) ---

// Formats value with picture from position, appending to out (a string variable: its bytes
// are replaced by a longer copy from the string heap). Does nothing and returns 0 while an
// error is pending; raises error 5 or 13 as described for applyPicture and returns 0 then.
// Returns the position of the next value's field, or 0 when the picture was used up.
int32_t formatSingle(const RtString* picture, float value, int32_t position, RtString* out);

// How a statement hands its text to the output: printText, or the printer's print.
using PictureTextPrinter = void (*)(const RtString* text, bool endLine);

// The statement shape: formats the values in turn with one picture (reused from its start),
// then prints the text, with a line end unless endLine is false (the line left open). When the
// formatting raises an error, the text so far is printed without a line end and the error is
// left pending. Does nothing while an error is pending. print null means printText.
void printPictureStatement(const RtString* picture, const float* values, int32_t valueCount,
                           PictureTextPrinter print = nullptr, bool endLine = true);
