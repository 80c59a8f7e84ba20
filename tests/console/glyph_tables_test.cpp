// SPDX-License-Identifier: GPL-2.0-or-later
// The glyph tables made from the console fonts hold the shapes the system promises.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "console/glyph_tables.h"

namespace {

// `rows` holds one byte per pixel row, with `height` entries.
struct GlyphCheck {
    const char* name;
    int code, height;
    std::vector<uint8_t> rows;  // leftmost pixel as the high bit
};

const GlyphCheck glyphChecks[] = {
    {"A 8x8", 65, 8, {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},
    {"A 8x16", 65, 16, {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0}},
    {"horizontal line 8x8", 196, 8, {0, 0, 0, 0, 0xFF, 0, 0, 0}},
    {"horizontal line 8x16", 196, 16, {0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"vertical line 8x8", 179, 8, std::vector<uint8_t>(8, 0x18)},
    {"vertical line 8x16", 179, 16, std::vector<uint8_t>(16, 0x18)},
    {"full block 8x8", 219, 8, std::vector<uint8_t>(8, 0xFF)},
    {"full block 8x16", 219, 16, std::vector<uint8_t>(16, 0xFF)},
    {"code 0 8x8", 0, 8, std::vector<uint8_t>(8, 0)},
    {"code 0 8x16", 0, 16, std::vector<uint8_t>(16, 0)},
    {"space 8x8", 32, 8, std::vector<uint8_t>(8, 0)},
    {"space 8x16", 32, 16, std::vector<uint8_t>(16, 0)},
    // Box corners meet the lines: the 8x8 set joins on row 4 like code 196.
    {"cross 8x8", 197, 8, {0x18, 0x18, 0x18, 0x18, 0xFF, 0x18, 0x18, 0x18}},
    {"top left corner 8x8", 218, 8, {0, 0, 0, 0, 0x1F, 0x18, 0x18, 0x18}},
    {"double top left corner 8x8", 201, 8, {0, 0, 0x3F, 0x30, 0x37, 0x36, 0x36, 0x36}},
};

class Glyphs : public ::testing::TestWithParam<GlyphCheck> {};

TEST_P(Glyphs, MatchTheCheckBytes) {
    const GlyphCheck& c = GetParam();
    // The tables keep one byte per pixel, eight per row: 64 bytes per 8x8 glyph and 128 per 8x16
    // glyph, indexed by code. For example, 'A' in the 8x16 table starts at 65 * 128 = 8320.
    const uint8_t* glyph = c.height == 8 ? glyphs8 + 64 * c.code : glyphs16 + 128 * c.code;
    for (int r = 0; r < c.height; ++r) {
        uint8_t bits = 0;
        for (int x = 0; x < 8; ++x) {
            const uint8_t pixel = glyph[r * 8 + x];
            // Each pixel must be 0 or 1 for the packing below to mean anything.
            ASSERT_LE(pixel, 1) << "row " << r;
            // Pixel x goes to bit 7 - x, so x = 0 gives 0x80, and a row of 0x18 lights pixels 3
            // and 4.
            bits = uint8_t(bits | (pixel << (7 - x)));
        }
        EXPECT_EQ(bits, c.rows[r]) << c.name << " row " << r;
    }
}

// Non-alphanumeric characters become '_' to form a valid test name: "A 8x8" gives "A_8x8".
std::string glyphName(const ::testing::TestParamInfo<GlyphCheck>& info) {
    std::string n;
    for (const char* s = info.param.name; *s; ++s) n += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Table, Glyphs, ::testing::ValuesIn(glyphChecks), glyphName);

// Spot check of code page 437 order beyond ASCII: the shade blocks 176-178 grow darker.
TEST(GlyphOrder, ShadesGrowDarker) {
    int ink[3] = {};
    for (int i = 0; i < 3; ++i)
        for (int p = 0; p < 128; ++p) ink[i] += glyphs16[(176 + i) * 128 + p];
    EXPECT_LT(ink[0], ink[1]);
    EXPECT_LT(ink[1], ink[2]);
}

}  // namespace
