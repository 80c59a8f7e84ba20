// SPDX-License-Identifier: GPL-2.0-or-later
// The one strict UTF-8 decoder, for every place text comes in as UTF-8: a terminal's keys, the
// characters the window's input method types, the text heliox4-table passes into JSON.
// Only well-formed sequences decode: overlong forms, surrogates (U+D800 to U+DFFF), values past
// U+10FFFF, stray continuation bytes and the bytes C0, C1 and F5 to FF start none.
#pragma once
#include <cstddef>

// decodeUtf8's answer for a well-formed start cut short by the end of the bytes.
constexpr int utf8Incomplete = -1;

// Decodes the character at the start of the left bytes at s: its length (1 to 4) with its code
// point in *codePoint; 0 when the bytes there start no well-formed character (*codePoint is then
// 0); utf8Incomplete when every byte given is right but more are needed. left must be >= 1.
int decodeUtf8(const unsigned char* s, size_t left, char32_t* codePoint);
