// SPDX-License-Identifier: GPL-2.0-or-later
// The pieces of text every weather reader takes apart: lines (LF or CRLF) with their numbers,
// comma-separated fields as views into the line, and numbers with the format's missing mark.
// Views, not copies: a year is some 9000 lines of up to 35 fields, read in about a millisecond.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Walks a text line by line; line is the number of the line last given (1 for the first).
struct LineCursor {
    std::string_view text;
    size_t at = 0;
    long line = 0;
};

// The next line without its line break; false at the end of the text.
bool nextLine(LineCursor& cursor, std::string_view& line);

// Splits line at its commas into at most capacity fields; past the last of them the line is not
// looked at. A field in double quotes may hold commas; its view is what lies between the quotes.
// Returns the number of fields split, or 0 when a quote is not closed where it should be.
size_t splitCommas(std::string_view line, std::string_view* fields, size_t capacity);

enum class ValueRead { value, missing, bad };

// Reads a decimal number (blanks around it allowed). Empty, "nan" in any case, and the
// format's missingMark (not compared when NaN) read as missing; anything else that is not a
// finite number is bad.
ValueRead readValue(std::string_view field, double missingMark, double& value);

// Reads a whole number of digits (with an optional '-', blanks around it allowed).
bool readWhole(std::string_view field, int& value);

// The text trimmed of blanks and tabs at both ends.
std::string_view trimmed(std::string_view text);

// A header's column: the index of the last of count fields whose trimmed text is name, or absent
// when none is.
size_t columnOf(const std::string_view* fields, size_t count, std::string_view name, size_t absent);

// The field as an error message shows it (cut when long, control bytes replaced).
std::string shownField(std::string_view field);
