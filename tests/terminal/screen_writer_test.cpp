// SPDX-License-Identifier: GPL-2.0-or-later
// The page as terminal output: what the writer sends for a small page, read back by a small
// terminal, gives the page's characters, colours, blink and cursor; a change sends only itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/code_page_unicode.h"
#include "terminal/screen_writer.h"
#include "vt_screen.h"

namespace {

constexpr int pageWidth = 12, pageHeight = 4;

struct Page {
    std::vector<uint8_t> cells = std::vector<uint8_t>(pageWidth * pageHeight * 2);
    void put(int x, int y, uint8_t ch, uint8_t attribute) {
        cells[(y * pageWidth + x) * 2] = ch;
        cells[(y * pageWidth + x) * 2 + 1] = attribute;
    }
};

Page samplePage() {
    Page p;
    for (int y = 0; y < pageHeight; ++y)
        for (int x = 0; x < pageWidth; ++x) p.put(x, y, ' ', 0x1F);
    const uint8_t frame[] = {218, 196, 196, 191};
    for (int x = 0; x < 4; ++x) p.put(x, 0, frame[x], 0x1F);
    const char* word = "D\xA1" "a m\xFD";
    for (int x = 0; word[x]; ++x) p.put(1 + x, 1, uint8_t(word[x]), 0x2F);  // white on green
    p.put(0, 2, 'B', 0x8E);    // yellow on black, blinking
    p.put(1, 2, 'g', 0x78);    // dark grey on grey
    p.put(2, 2, 176, 0x41);    // blue on red
    p.put(11, 3, 'Z', 0x07);   // the bottom right cell
    return p;
}

// Every cell the small terminal shows against the page through the code page table.
void expectShows(VtScreen& vt, const Page& p, bool utf8) {
    for (int y = 0; y < pageHeight; ++y)
        for (int x = 0; x < pageWidth; ++x) {
            uint8_t ch = p.cells[(y * pageWidth + x) * 2], a = p.cells[(y * pageWidth + x) * 2 + 1];
            const VtCell& c = vt.at(x, y);
            SCOPED_TRACE(testing::Message() << "cell " << x << "," << y);
            EXPECT_EQ(c.ch, utf8 ? cp437ToUnicode(ch) : char32_t(cp437ToAscii(ch)));
            EXPECT_EQ(c.fore, a & 15);
            EXPECT_EQ(c.back, (a >> 4) & 7);
            EXPECT_EQ(c.blink, (a & 0x80) != 0);
        }
}

struct TerminalCase {
    const char* type;
    bool utf8;
};

class ScreenWriter : public ::testing::TestWithParam<TerminalCase> {
protected:
    void SetUp() override { ASSERT_TRUE(loadTerminalCaps(GetParam().type, -1, &caps)) << GetParam().type; }
    std::string write(const Page& p, int cx, int cy, bool cursor) {
        std::string out;
        ScreenPicture picture{p.cells.data(), pageWidth, pageHeight, cx, cy, cursor, 80, 25};
        writeScreenChanges(&shadow, caps, GetParam().utf8, picture, &out);
        return out;
    }
    TerminalCaps caps;
    ScreenShadow shadow;
    VtScreen vt{80, 25};
};

TEST_P(ScreenWriter, FirstTurnDrawsThePageAndTheCursor) {
    Page p = samplePage();
    std::string out = write(p, 5, 1, true);
    vt.feed(out);
    expectShows(vt, p, GetParam().utf8);
    EXPECT_TRUE(vt.cursorVisible);
    EXPECT_EQ(vt.x, 5);
    EXPECT_EQ(vt.y, 1);
}

TEST_P(ScreenWriter, ATurnWithoutChangesSendsNothingAndOneChangeSendsLittle) {
    Page p = samplePage();
    vt.feed(write(p, 5, 1, true));
    EXPECT_EQ(write(p, 5, 1, true), "");

    // A typed character and the cursor one cell on: the echo of one key.
    p.put(5, 1, '7', 0x1F);
    std::string echo = write(p, 6, 1, true);
    EXPECT_LE(echo.size(), 64u) << echo;
    vt.feed(echo);
    expectShows(vt, p, GetParam().utf8);
    EXPECT_EQ(vt.x, 6);

    // The cursor hidden: one sequence, no cells.
    std::string hide = write(p, 6, 1, false);
    vt.feed(hide);
    EXPECT_FALSE(vt.cursorVisible);
    EXPECT_LE(hide.size(), 16u);
}

TEST_P(ScreenWriter, AnInvalidatedShadowRedrawsEverything) {
    Page p = samplePage();
    vt.feed(write(p, 0, 0, false));
    invalidateShadow(&shadow);
    VtScreen fresh(80, 25);
    std::string out = write(p, 0, 0, false);
    fresh.feed(out);
    expectShows(fresh, p, GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScreenWriter,
                         ::testing::Values(TerminalCase{"xterm-256color", true}, TerminalCase{"tmux-256color", true},
                                           TerminalCase{"linux", false}, TerminalCase{"screen", true}),
                         [](const auto& info) {
                             std::string n = info.param.type;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

TEST(ScreenWriterSize, AWholeFormScreenStaysUnderEightKilobytes) {
    TerminalCaps caps;
    ASSERT_TRUE(loadTerminalCaps("xterm-256color", -1, &caps));
    // A busy 80 x 25 page: a frame of box characters round text, colours changing often.
    std::vector<uint8_t> cells(80 * 25 * 2);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 80; ++x) {
            uint8_t ch = (x == 0 || x == 79) ? 179 : (y == 0 || y == 24) ? 196 : uint8_t('a' + (x + y) % 26);
            uint8_t a = (x / 10) % 2 ? 0x1F : 0x2F;
            cells[(y * 80 + x) * 2] = ch;
            cells[(y * 80 + x) * 2 + 1] = a;
        }
    ScreenShadow shadow;
    std::string out;
    writeScreenChanges(&shadow, caps, true, {cells.data(), 80, 25, 0, 0, false, 80, 25}, &out);
    EXPECT_LE(out.size(), 8192u);
    VtScreen vt(80, 25);
    vt.feed(out);
    EXPECT_EQ(vt.at(79, 24).ch, U'\u2502');
    EXPECT_EQ(vt.at(40, 12).ch, char32_t('a' + 52 % 26));
}

}  // namespace
