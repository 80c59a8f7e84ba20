// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437 shown in a terminal: every byte of the text page as the Unicode character its
// VGA glyph draws (box drawing, shades, accented letters, the symbols of 1 to 31), or, for a
// terminal that is not UTF-8, as the byte of its 8-bit character set (Latin-1, Latin-9 and the
// like, through iconv) when that set has the character, else as the nearest ASCII character.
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

// Appends what a terminal is sent for the byte: UTF-8 of its code point, or its byte in the
// 8-bit character set (setEightBitCharset), or its ASCII stand-in.
void appendCellCharacter(std::string& out, uint8_t byte, bool utf8);

// The 8-bit character set of a terminal that is not UTF-8, by its iconv name ("ISO-8859-1",
// "ISO-8859-15"); null or one iconv does not know: ASCII stand-ins only. Also sets what the
// terminal's bytes above 127 mean as typed characters (eightBitCharacter).
void setEightBitCharset(const char* codeset);
// The Unicode character a byte above 127 typed on such a terminal stands for (Latin-1 when
// no set was given); 0 when the set has none there.
char32_t eightBitCharacter(uint8_t byte);

// The character set the terminal's locale uses (nl_langinfo's CODESET). When the locale cannot
// be loaded, as happens with a locale forwarded over SSH that this machine has not generated,
// the set that LC_ALL, LC_CTYPE or LANG names ("en_US.UTF-8" is UTF-8); ASCII without any.
std::string localeCodeset();
// Whether the terminal's typed bytes above 127 are read as UTF-8: in a UTF-8 locale, and in one
// whose set is ASCII (the C and POSIX locales), which has no byte above 127 of its own, so that
// such bytes can only be a UTF-8 terminal's (its letters typed with LANG=C).
bool typedAsUtf8(const std::string& codeset);

// The character set a locale name names: the part after the point, before any "@"; "UTF-8"
// for every spelling of it (utf8, UTF8, utf-8); empty when the name has none.
std::string codesetOfLocaleName(const char* name);
