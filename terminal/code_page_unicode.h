// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437 shown in a terminal: every byte of the text page as the Unicode character its
// VGA glyph draws (box drawing, shades, accented letters, the symbols of 1 to 31), or, for a
// terminal that is not UTF-8, as the nearest ASCII character.
#pragma once
#include <cstdint>
#include <string>

// The Unicode code point of a code-page-437 byte. 0 reads as a space (its glyph is blank).
char32_t cp437ToUnicode(uint8_t byte);

// The ASCII character standing in for a code-page-437 byte: itself for 32 to 126, the base
// letter of an accented one, - | + for lines and corners, # for shades and blocks.
char cp437ToAscii(uint8_t byte);

// Appends the code point as UTF-8 (1 to 4 bytes).
void appendUtf8(std::string& out, char32_t codePoint);

// Appends what a terminal is sent for the byte: UTF-8 of its code point, or its ASCII stand-in.
void appendCellCharacter(std::string& out, uint8_t byte, bool utf8);
