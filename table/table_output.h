// SPDX-License-Identifier: GPL-2.0-or-later
// The buffered standard output every heliox4-table mode writes through: texts and shortest
// floats appended to one buffer, written out in large pieces, with a note of any number that is
// not finite (exit status 3) and of a failed write (exit status 1).
#pragma once
#include <string>
#include <string_view>

// Appends text.
void outText(std::string_view text);
// Appends the float as the shortest decimal that reads back to it (inf, -inf, nan in CSV).
void outFloat(float v);
// Appends the float for JSON: null when not finite.
void outJsonFloat(float v);
// Appends a JSON array of count floats as outJsonFloat writes them: "[a, b, c]".
void outJsonFloats(const float* values, int count);
// Appends a whole number.
void outInt(long v);
// Appends a CSV field, quoted with doubled quotes when it holds a comma, quote or line break.
void outCsvText(std::string_view text);
// Appends a JSON string with its quotes and escapes.
void outJsonText(std::string_view text);

// Writes what is buffered; false if the output failed (now or earlier).
bool flushOutput();

// Sends what is written from now on to the end of text instead of standard output (a page that
// shows the output); null sends it to standard output again.
void outputToString(std::string* text);

// True once a write failed; outputError() is its errno.
bool outputFailed();
int outputError();

// True once a number that is not finite was written.
bool outputHadNonFinite();

// Forgets the non-finite note, the failure and whatever is buffered (tests, several runs).
void resetOutput();
