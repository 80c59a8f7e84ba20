// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in fonts' table, and the character grid they give a page.
#include "console/builtin_fonts.h"

#include "console/glyph_tables.h"
#include "console/page_internal.h"
#include "console/text_page.h"

namespace {

// Font 14 is the 16-row glyphs without their top and bottom rows.
constexpr BuiltinFont builtinFonts[] = {
    {8, glyphs8, 64, 0, 8, 8, false},      {14, glyphs16, 128, 8, 8, 14, false},
    {16, glyphs16, 128, 0, 8, 16, false},  {9, glyphs8, 64, 0, 16, 8, true},
    {15, glyphs16, 128, 8, 16, 14, true},  {17, glyphs16, 128, 0, 16, 16, true},
};

}  // namespace

// Linear search of the six-entry table; the first entry with that number wins, and any other
// number gives nullptr.
const BuiltinFont* builtinFont(uint32_t fontNumber) {
    for (const BuiltinFont& f : builtinFonts)
        if (f.number == fontNumber) return &f;
    return nullptr;
}

int fontGlyphWidth(uint32_t fontNumber) {
    const BuiltinFont* f = builtinFont(fontNumber);
    return f ? f->width : 0;
}

int fontGlyphHeight(uint32_t fontNumber) {
    const BuiltinFont* f = builtinFont(fontNumber);
    return f ? f->height : 0;
}

// Falls back to 8 pixels when the page's font number is not a built-in one, so the division in
// pageColumns never divides by zero.
int pageGlyphWidth(const TextPage* page) {
    int w = fontGlyphWidth(page->fontNumber);
    return w ? w : 8;
}

// Falls back to 16 rows for a font number that is not built in, for the same reason.
int pageGlyphHeight(const TextPage* page) {
    int h = fontGlyphHeight(page->fontNumber);
    return h ? h : 16;
}

// A cell page's width already counts cells, while a pixel page's counts pixels and is divided by
// the glyph width: 640 pixels with font 9 (16 wide) give 40 columns.
int pageColumns(const TextPage* page) {
    return page->isCellPage ? page->width : page->width / pageGlyphWidth(page);
}

// Integer division drops a partial row: 400 pixels with font 14 give 28 rows.
int pageRows(const TextPage* page) {
    return page->isCellPage ? page->height : page->height / pageGlyphHeight(page);
}
