// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in fonts: numbers 8, 14 and 16 (8 pixels wide) and their double-width forms 9, 15
// and 17, with their sizes and where their glyphs come from. The one table that page sizes,
// text output on pixel pages and frame composition read.
#pragma once
#include <cstdint>

struct BuiltinFont {
    uint32_t number;
    const uint8_t* table;  // glyphs8 or glyphs16 (console/glyph_tables.h)
    int bytesPerGlyph;     // 64 or 128: one byte per pixel, 8 bytes a row
    int firstByte;         // offset of the first drawn row inside a glyph (fonts 14, 15: row 1)
    int width;             // drawn pixels per row: 8, or 16 for the double-width forms
    int height;            // drawn rows: 8, 14 or 16
    bool doubled;          // each source pixel drawn twice
};

// The font of that number, or nullptr when it is no built-in font (loaded fonts belong to
// facilities this system does not have).
const BuiltinFont* builtinFont(uint32_t fontNumber);

// Glyph width and height of a built-in font number; 0 for any other number.
int fontGlyphWidth(uint32_t fontNumber);
int fontGlyphHeight(uint32_t fontNumber);
