// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the built-in glyph tables (glyph_tables.cpp) from two PSF1 console fonts of Debian's
// console-data: an 8 x 16 and an 8 x 8 VGA font in code page 437 order. Each glyph pixel
// becomes one byte, 1 set and 0 clear. The shapes the system promises are checked here, so a
// font that does not give them stops the build instead of reaching the screen.
//
// Usage: glyphgen FONT8x16.psf FONT8x8.psf OUTPUT.cpp
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/code_page_437.h"

namespace {

constexpr int glyphCount = 256;

struct Font {
    int height = 0;
    std::vector<uint8_t> rows;                 // glyphCount x height row bytes, leftmost pixel high
    std::vector<std::vector<uint16_t>> codes;  // Unicode points per glyph, when the font has a table
};

bool readFont(const char* path, int height, Font* font, std::string* why) {
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        *why = std::string("cannot open ") + path;
        return false;
    }
    std::vector<uint8_t> data;
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) data.insert(data.end(), buffer, buffer + n);
    std::fclose(f);
    if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04) {
        *why = std::string(path) + " is not a PSF1 font";
        return false;
    }
    const int mode = data[2];
    const int charSize = data[3];
    const int count = (mode & 1) ? 512 : 256;
    if (charSize != height || data.size() < 4 + size_t(count) * charSize) {
        *why = std::string(path) + ": expected " + std::to_string(height) + "-row glyphs";
        return false;
    }
    font->height = height;
    font->rows.assign(data.begin() + 4, data.begin() + 4 + glyphCount * height);
    if (mode & 2) {  // Unicode table: per glyph, 16-bit points ended by 0xFFFF
        size_t at = 4 + size_t(count) * charSize;
        font->codes.resize(count);
        for (int g = 0; g < count && at + 1 < data.size(); ++g) {
            for (; at + 1 < data.size(); at += 2) {
                uint16_t v = uint16_t(data[at] | (data[at + 1] << 8));
                if (v == 0xFFFF) {
                    at += 2;
                    break;
                }
                font->codes[g].push_back(v);
            }
        }
    }
    return true;
}

// When the font names its glyphs, each printable one must be the code page 437 character.
bool checkOrder(const Font& font, const char* path, std::string* why) {
    if (font.codes.empty()) return true;
    for (int c = 32; c < glyphCount; ++c) {
        if (c == 127) continue;
        const uint16_t want = codePage437[c];
        bool found = false;
        for (uint16_t v : font.codes[c]) found = found || v == want;
        if (!found) {
            *why = std::string(path) + ": glyph " + std::to_string(c) + " is not code page 437";
            return false;
        }
    }
    return true;
}

// Debian's alt-8x8 draws the box-drawing set (codes 179-218) with its horizontal strokes on
// row 3; the VGA 8 x 8 font that the system promises has them on row 4 (code 196 is
// 00 00 00 00 FF 00 00 00). Moving the whole set down one row keeps every line joining its
// neighbours: row 0 repeats (vertical strokes reach the top) and row 7 is dropped, which is
// only done where row 7 repeats row 6, so no stroke is lost.
bool lowerBoxDrawing(Font* font, std::string* why) {
    const uint8_t* line = &font->rows[196 * 8];
    if (line[3] != 0xFF || line[4] != 0) return true;  // not that font: the shape check judges it
    for (int c = 179; c <= 218; ++c) {
        uint8_t* g = &font->rows[c * 8];
        if (g[7] != g[6]) {
            *why = "8x8 glyph " + std::to_string(c) + ": cannot move the box-drawing set down";
            return false;
        }
        for (int r = 7; r > 0; --r) g[r] = g[r - 1];
    }
    return true;
}

struct Check {
    int code;
    int height;
    uint8_t rows[16];
};

// The shapes the system promises, one byte per row, leftmost pixel as the high bit.
constexpr Check checks[] = {
    {65, 8, {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},
    {65, 16, {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00}},
    {196, 8, {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}},
    {196, 16, {0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
    {179, 8, {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18}},
    {179, 16, {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18}},
    {219, 8, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {219, 16, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {0, 8, {}},
    {0, 16, {}},
    {32, 8, {}},
    {32, 16, {}},
};

bool checkShapes(const Font& font, std::string* why) {
    for (const Check& k : checks) {
        if (k.height != font.height) continue;
        for (int r = 0; r < k.height; ++r) {
            if (font.rows[k.code * k.height + r] != k.rows[r]) {
                *why = std::to_string(k.height) + "-row glyph " + std::to_string(k.code) + " row " +
                       std::to_string(r) + " differs from the promised shape";
                return false;
            }
        }
    }
    return true;
}

const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void writeTable(FILE* out, const char* name, const Font& font) {
    std::fprintf(out, "alignas(64) const uint8_t %s[256 * %d] = {\n", name, font.height * 8);
    for (int c = 0; c < glyphCount; ++c) {
        std::fprintf(out, "    // %d\n", c);
        for (int r = 0; r < font.height; ++r) {
            uint8_t bits = font.rows[c * font.height + r];
            std::fprintf(out, "    ");
            for (int x = 0; x < 8; ++x) std::fprintf(out, "%d,", (bits >> (7 - x)) & 1);
            std::fprintf(out, "\n");
        }
    }
    std::fprintf(out, "};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: glyphgen FONT8x16.psf FONT8x8.psf OUTPUT.cpp\n");
        return 2;
    }
    Font font16, font8;
    std::string why;
    if (!readFont(argv[1], 16, &font16, &why) || !checkOrder(font16, argv[1], &why) ||
        !readFont(argv[2], 8, &font8, &why) || !checkOrder(font8, argv[2], &why) ||
        !lowerBoxDrawing(&font8, &why) || !checkShapes(font16, &why) || !checkShapes(font8, &why)) {
        std::fprintf(stderr, "glyphgen: %s\n", why.c_str());
        return 1;
    }
    FILE* out = std::fopen(argv[3], "w");
    if (!out) {
        std::fprintf(stderr, "glyphgen: cannot write %s\n", argv[3]);
        return 1;
    }
    std::fprintf(out, "// Generated by console/glyphgen from the console fonts %s and %s. Do not edit.\n",
                 baseName(argv[1]), baseName(argv[2]));
    std::fprintf(out, "#include \"console/glyph_tables.h\"\n\n");
    writeTable(out, "glyphs8", font8);
    writeTable(out, "glyphs16", font16);
    bool ok = std::fclose(out) == 0;
    return ok ? 0 : 1;
}
