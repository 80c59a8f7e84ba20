// SPDX-License-Identifier: GPL-2.0-or-later
// Text output on the printer page (640 x 960 pixels, font 16, black on white, window rows 1-60)
// while printerLineState.active: the printer's column count, the full page handed to printerPageSender
// and continued on a clean page, the form feed, and glyphs drawn in the three glyph modes.
#include <vector>

#include "console/glyph_tables.h"
#include "console_test_support.h"

namespace {

struct Sent {
    int32_t page;
    std::vector<uint8_t> pixels;
    int32_t pageUsedAtSend;
};
std::vector<Sent> sent;

void recordSend(int32_t page) {
    const TextPage* p = pageRecord(page);
    sent.push_back({page, std::vector<uint8_t>(p->cells, p->cells + p->width * p->height), printerLineState.pageUsed});
}

// Pixels of colour 0 (ink) in text row `row` (1-based) of a 640-pixel-wide page image.
int inkInRow(const uint8_t* pixels, int row) {
    int n = 0;
    for (int i = (row - 1) * 16 * 640; i < row * 16 * 640; ++i) n += pixels[i] == 0;
    return n;
}

class PrinterPage : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        sent.clear();
        page = newPixelPage(640, 960, 16);
        ASSERT_GT(page, 1);
        screen = targetPage;
        targetPage = page;
        clearPage(0, 15, 2);
        setColors(0, 15, 0, 3);
        setPrintWindow(1, 60, true);
        printerPageSender = recordSend;
        printerLineState.active = 1;
    }
    const TextPage* p() const { return pageRecord(page); }
    int32_t page = 0, screen = 0;
};

TEST_F(PrinterPage, TheEightyFirstCharacterStartsANewPrinterLine) {
    print(std::string(81, 'H'), true);
    EXPECT_EQ(p()->cursorRow, 3);
    EXPECT_EQ(p()->cursorColumn, 1);
    EXPECT_EQ(p()->pendingWrap, 0);
    EXPECT_EQ(printerLineState.column, 1);
    EXPECT_EQ(printerLineState.pageUsed, 1);
    EXPECT_GT(inkInRow(p()->cells, 1), 0);
    EXPECT_GT(inkInRow(p()->cells, 2), 0);
    EXPECT_EQ(inkInRow(p()->cells, 3), 0);
    // Row 2 holds one character: nothing right of its glyph cell.
    for (int y = 16; y < 32; ++y)
        for (int x = 8; x < 640; ++x) ASSERT_EQ(p()->cells[y * 640 + x], 15) << x << "," << y;
    EXPECT_TRUE(sent.empty());
}

TEST_F(PrinterPage, ExactlyEightyCharactersWithTheLineEndBreakOnce) {
    print(std::string(80, 'H'), true);
    EXPECT_EQ(p()->cursorRow, 2);
    print(std::string(80, 'H'), false);
    EXPECT_EQ(p()->cursorRow, 3);  // the printer's column count broke the line, no break held
    EXPECT_EQ(p()->pendingWrap, 0);
}

TEST_F(PrinterPage, ANarrowerPrinterWidthBreaksEarlier) {
    printerLineState.width = 10;
    print("0123456789AB", false);
    EXPECT_EQ(p()->cursorRow, 2);
    EXPECT_EQ(p()->cursorColumn, 3);
    EXPECT_EQ(printerLineState.column, 3);
}

TEST_F(PrinterPage, TheSixtyFirstLineSendsThePageAndGoesOnAtRowOneOfACleanPage) {
    for (int i = 1; i <= 60; ++i) print("line " + std::to_string(i), true);
    ASSERT_EQ(sent.size(), 1u);  // the 60th line's break sent the page
    EXPECT_EQ(sent[0].page, page);
    EXPECT_GT(inkInRow(sent[0].pixels.data(), 1), 0);
    EXPECT_GT(inkInRow(sent[0].pixels.data(), 60), 0);
    EXPECT_EQ(printerLineState.pageUsed, 0);
    EXPECT_EQ(p()->cursorRow, 1);
    for (int i = 0; i < 640 * 960; ++i) ASSERT_EQ(p()->cells[i], 15) << i;  // a clean white page

    print("line 61", true);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(printerLineState.pageUsed, 1);
    EXPECT_GT(inkInRow(p()->cells, 1), 0);
    EXPECT_EQ(inkInRow(p()->cells, 2), 0);
    EXPECT_EQ(p()->cursorRow, 2);
}

TEST_F(PrinterPage, AFormFeedSendsEvenANearlyEmptyPage) {
    print("a", false);
    printerLineState.column = 40;
    print("\x0c", false);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_GT(inkInRow(sent[0].pixels.data(), 1), 0);
    EXPECT_EQ(printerLineState.pageUsed, 0);
    EXPECT_EQ(printerLineState.column, 1);
    EXPECT_EQ(inkInRow(p()->cells, 1), 0);
    EXPECT_EQ(p()->cursorRow, 1);
    EXPECT_EQ(p()->cursorColumn, 1);
}

TEST_F(PrinterPage, WithoutASenderAFullPageIsDroppedAndTheNextBegins) {
    printerPageSender = nullptr;
    for (int i = 1; i <= 61; ++i) print("x", true);
    EXPECT_EQ(p()->cursorRow, 2);
    EXPECT_GT(inkInRow(p()->cells, 1), 0);  // the 61st line, alone on the new page
    EXPECT_EQ(inkInRow(p()->cells, 2), 0);
    EXPECT_EQ(printerLineState.pageUsed, 1);
}

TEST_F(PrinterPage, CursorCodesMoveThePrinterColumnWithinItsWidth) {
    print("ab\x1d\x1d\x1d", false);
    EXPECT_EQ(printerLineState.column, 1);
    print("\x1c\x1c", false);
    EXPECT_EQ(printerLineState.column, 3);
    print("\x0b", false);
    EXPECT_EQ(printerLineState.column, 1);
    print("xy\r", false);
    EXPECT_EQ(printerLineState.column, 1);
    EXPECT_EQ(p()->cursorRow, 2);
}

struct GlyphModeCase {
    uint8_t mode;
    bool paintsSet, paintsClear;
};

class GlyphModes : public PrinterPage, public ::testing::WithParamInterface<GlyphModeCase> {};

TEST_P(GlyphModes, PaintTheChosenPixelsOfTheGlyph) {
    const GlyphModeCase& c = GetParam();
    printerLineState.active = 0;
    clearPage(0, 9, 2);  // a colour that neither glyph colour uses
    TextPage* page = const_cast<TextPage*>(p());
    page->glyphMode = c.mode;
    moveCursor(3, 5, 0, 0, 0, 3);
    drawCharacter('A');
    const int left = 4 * 8, top = 2 * 16;
    for (int r = 0; r < 16; ++r)
        for (int x = 0; x < 8; ++x) {
            const bool set = glyphs16[65 * 128 + r * 8 + x] != 0;
            const uint8_t want = set ? (c.paintsSet ? 0 : 9) : (c.paintsClear ? 15 : 9);
            ASSERT_EQ(page->cells[(top + r) * 640 + left + x], want) << r << "," << x;
        }
    EXPECT_EQ(page->cursorColumn, 5);  // drawCharacter does not move the cursor
}

INSTANTIATE_TEST_SUITE_P(Table, GlyphModes,
                         ::testing::Values(GlyphModeCase{3, true, true}, GlyphModeCase{1, true, false},
                                           GlyphModeCase{2, false, true}));

TEST_F(PrinterPage, FontEightDrawsTheEightRowGlyphs) {
    printerLineState.active = 0;
    TextPage* page = const_cast<TextPage*>(p());
    page->fontNumber = 8;
    moveCursor(2, 2, 0, 0, 0, 3);
    drawCharacter(196);
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(page->cells[(8 + r) * 640 + 8 + 3], r == 4 ? 0 : 15) << r;
}

TEST_F(PrinterPage, APixelPageThatIsNotThePrinterScrollsByGlyphRows) {
    printerLineState.active = 0;
    print("top", true);
    moveCursor(60, 1, 0, 0, 0, 3);
    print("bottom", true);
    EXPECT_EQ(p()->cursorRow, 60);
    EXPECT_EQ(inkInRow(p()->cells, 1), 0);   // "top" scrolled out
    EXPECT_GT(inkInRow(p()->cells, 59), 0);  // "bottom" moved up one row
    EXPECT_EQ(inkInRow(p()->cells, 60), 0);
    EXPECT_TRUE(sent.empty());
}

}  // namespace
