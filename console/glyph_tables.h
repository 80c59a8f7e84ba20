// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in VGA fonts in code page 437 order, generated at build time from Debian's
// console fonts. One byte per pixel (0 clear, 1 set), row by row: glyph c of glyphs8 is
// bytes 64c to 64c + 63, of glyphs16 bytes 128c to 128c + 127.
#pragma once
#include <cstdint>

extern const uint8_t glyphs8[256 * 64];
extern const uint8_t glyphs16[256 * 128];
