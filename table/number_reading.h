// SPDX-License-Identifier: GPL-2.0-or-later
// Strict reading of the numbers heliox4-table takes: a plain decimal number or nothing, with the
// range each input may hold. Shared by the command line, the sweep grid and the input CSV.
#pragma once
#include <string>
#include <string_view>

#include "platform/shown_value.h"  // how messages quote a value

// Reads text as a plain decimal number: an optional '-', digits with an optional point (a digit
// on at least one side of it), an optional exponent 'e' or 'E' with an optional sign and digits.
// Nothing else: no blanks, '+', hex, inf or nan. The value is rounded to single precision.
// Returns null on success, else what is wrong ("not a plain decimal number", "too large ...",
// "too small ...": a nonzero value that would read as zero is refused, not rounded to 0).
const char* readNumber(std::string_view text, float& value);

// The same syntax and checks, the value kept in double precision (sweep grids).
const char* readDecimal(std::string_view text, double& value);

// Reads KT as one value or twelve separated by commas (one per month, January first) into kt;
// count is 1 or 12. Returns what is wrong, empty when all is well.
std::string readKtList(std::string_view text, float kt[12], int& count);

// The range an input may take unless range checks are off; lowest > highest means none.
struct InputRange {
    float lowest;
    float highest;
};

// Checks value against range: empty when inside (ends included), else a message such as "95 is
// out of range -90 to 90".
std::string rangeProblem(float value, InputRange range);


// The shortest decimal that reads back to the same float; "nan" for any NaN, "inf"/"-inf".
// Writes into buf (at least 32 bytes) and returns the length.
int floatChars(float v, char* buf);
std::string floatText(float v);
