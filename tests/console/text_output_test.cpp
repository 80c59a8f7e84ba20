// SPDX-License-Identifier: GPL-2.0-or-later
// Text output on the 80 x 25 start-up screen: each case is a script of operations and the
// cells, cursor, held line break and window it must leave.
#include <vector>

#include "console_test_support.h"

namespace {

// Each Op is carried out by run() with one call. The exceptions are raw, which writes the cursor
// fields directly, and codesOff, which sets controlCodesOff so that control codes are drawn
// instead of acted on.
enum class Op { print, printLine, fit, locate, raw, colors, window, clear, lineBreak, zone, fail, codesOff };

// One scripted operation. Its fields mean different things depending on op, as decoded in run().
struct Step {
    Op op;
    std::string text = {};
    // For locate, a 0 means the row or column is not passed. For clear, a negative a means no kind
    // is passed.
    int a = 0, b = 0;  // row/column, colours, window rows, kind
};

// A single cell to check, at a 1-based row and column, through cellAt.
struct Expect {
    int row, column;
    Cell cell;
};

// A script is run in order on a fresh start-up page; afterwards the cursor, the held break, the
// window and the listed cells and rows are compared.
struct ScriptCase {
    const char* name;
    std::vector<Step> steps;
    // pendingWrap is 1 when a break is held after column 80 was filled. A locate that passes
    // neither row nor column is expected to leave 2.
    int cursorRow, cursorColumn, pendingWrap;
    std::vector<Expect> cells;
    std::vector<std::pair<int, std::string>> rows = {};  // row -> exact text (trailing blanks dropped)
    // The defaults are the start-up window: rows 1 to 24, with row 25 below it.
    int windowTop = 1, windowBottom = 24;
};

// Turns one Step into the console call it stands for.
void run(const Step& s) {
    switch (s.op) {
    case Op::print: print(s.text, false); break;
    case Op::printLine: print(s.text, true); break;
    case Op::fit: fit(s.text); break;
    // The mask sets bit 1 only for a non-zero row and bit 2 only for a non-zero column. For
    // example, {locate, "", 0, 75} passes mask 2, so only the column moves and the row is kept.
    case Op::locate: moveCursor(s.a, s.b, 0, 0, 0, (s.a ? 1 : 0) | (s.b ? 2 : 0)); break;
    case Op::raw:  // the cursor put somewhere by another module
        target()->cursorRow = int16_t(s.a);
        target()->cursorColumn = int16_t(s.b);
        break;
    // Mask 3 passes foreground and background. The border value 0 is not passed.
    case Op::colors: setColors(uint32_t(s.a), uint32_t(s.b), 0, 3); break;
    // The true argument passes the rows, so both bounds are checked.
    case Op::window: setPrintWindow(s.a, s.b, true); break;
    // With the default a of 0 the kind is passed as 0. A negative a passes no mask bit at all, and
    // the fill is never passed.
    case Op::clear: clearPage(s.a, 0, s.a >= 0 ? 1 : 0); break;
    case Op::lineBreak: lineBreak(); break;
    case Op::zone: advanceToZone(); break;
    // Leaves error 5 pending, so the steps after it must have no effect.
    case Op::fail: raiseError(5); break;
    case Op::codesOff: controlCodesOff = 1; break;
    }
}

// Exactly one 80-column row, the shortest text that holds a break when printed without the line
// end.
const std::string line80(80, 'x');
// A space in attribute 7, which is foreground 7 on background 0, the start-up colours.
const Cell blank{32, 7};

// Worked example for the tab rows: tab stops are the columns 8k + 1. At column 8 the tab prints
// one space to reach column 9, where "b" lands, leaving the cursor at 10. At column 80 there is no
// stop left on the row, so the break is held.
const ScriptCase scriptCases[] = {
    {"80 characters with the line end: next row once", {{Op::printLine, line80}}, 2, 1, 0,
     {{1, 80, {'x', 7}}, {2, 1, blank}}},
    {"80 characters without the line end: break held", {{Op::print, line80}}, 1, 80, 1, {{1, 80, {'x', 7}}}},
    {"held break: the next non-empty text starts on the next row", {{Op::print, line80}, {Op::print, "y"}},
     2, 2, 0, {{2, 1, {'y', 7}}, {1, 80, {'x', 7}}}},
    {"held break: an empty print with the line end moves once", {{Op::print, line80}, {Op::printLine, ""}},
     2, 1, 0, {}},
    {"held break: an empty print without the line end changes nothing", {{Op::print, line80}, {Op::print, ""}},
     1, 80, 1, {}},
    {"held break: moving the cursor drops it", {{Op::print, line80}, {Op::locate, "", 0, 5}}, 1, 5, 0, {}},
    {"held break: a move without row or column keeps it for the next line", {{Op::print, line80}, {Op::locate}},
     1, 80, 2, {}},
    {"a longer text wraps and keeps going", {{Op::print, std::string(85, 'z')}}, 2, 6, 0,
     {{1, 80, {'z', 7}}, {2, 5, {'z', 7}}, {2, 6, blank}}},
    {"breakIfNoRoom: 10 characters at column 75 go to the next line",
     {{Op::locate, "", 0, 75}, {Op::fit, "0123456789"}, {Op::print, "0123456789"}}, 2, 11, 0,
     {{2, 1, {'0', 7}}, {1, 75, blank}}},
    {"breakIfNoRoom: 10 characters at column 71 fit exactly",
     {{Op::locate, "", 0, 71}, {Op::fit, "0123456789"}, {Op::print, "0123456789"}}, 1, 80, 1,
     {{1, 71, {'0', 7}}, {1, 80, {'9', 7}}}},
    {"breakIfNoRoom: nothing at column 1 even for a long text", {{Op::fit, std::string(100, 'q')}}, 1, 1, 0, {}},
    {"breakIfNoRoom: nothing while the break is held", {{Op::print, line80}, {Op::fit, "abc"}}, 1, 80, 1, {}},
    {"scroll at row 24 moves rows 1-24, blanks row 24, leaves row 25",
     {{Op::locate, "", 1, 1}, {Op::print, "first"}, {Op::locate, "", 2, 1}, {Op::print, "second"},
      {Op::locate, "", 25, 1}, {Op::print, "status"}, {Op::colors, "", 14, 1}, {Op::locate, "", 24, 1},
      {Op::printLine, "bottom"}},
     24, 1, 0, {{24, 1, {32, 0x1E}}, {24, 80, {32, 0x1E}}, {23, 1, {'b', 0x1E}}},
     {{1, "second"}, {23, "bottom"}, {24, ""}, {25, "status"}}},
    {"a line break from row 25 scrolls and lands on row 24",
     {{Op::locate, "", 1, 1}, {Op::print, "top"}, {Op::locate, "", 25, 1}, {Op::print, "s"}, {Op::lineBreak}},
     24, 1, 0, {}, {{1, ""}, {25, "s"}}},
    {"tab at column 1 prints 8 spaces", {{Op::print, "a"}, {Op::locate, "", 0, 1}, {Op::print, "\t"}}, 1, 9, 0,
     {{1, 1, blank}, {1, 8, blank}}},
    {"tab at column 8 prints one space", {{Op::locate, "", 0, 8}, {Op::print, "\tb"}}, 1, 10, 0, {{1, 9, {'b', 7}}}},
    {"tab at column 9 goes to 17", {{Op::locate, "", 0, 9}, {Op::print, "\t"}}, 1, 17, 0, {}},
    {"tab at column 80 without line end holds the break", {{Op::locate, "", 0, 80}, {Op::print, "\t"}}, 1, 80, 1,
     {}},
    {"codes 13 and 10 each break the line", {{Op::print, "a\r\nb"}}, 3, 2, 0, {{1, 1, {'a', 7}}, {3, 1, {'b', 7}}}},
    {"a text ending in 10 with the line end breaks twice", {{Op::printLine, "a\n"}}, 3, 1, 0, {}},
    {"code 8 and 127 are drawn", {{Op::print, "\x08\x7f"}}, 1, 3, 0, {{1, 1, {8, 7}}, {1, 2, {127, 7}}}},
    {"codes off: 10 is drawn", {{Op::codesOff}, {Op::print, "\n"}}, 1, 2, 0, {{1, 1, {10, 7}}}},
    {"cursor right wraps to the next row inside the window", {{Op::locate, "", 5, 80}, {Op::print, "\x1c"}}, 6, 1,
     0, {}},
    {"cursor right in the last column of the window bottom does nothing",
     {{Op::locate, "", 24, 80}, {Op::print, "\x1c"}}, 24, 80, 0, {}},
    {"cursor right on row 25 moves along the row", {{Op::locate, "", 25, 10}, {Op::print, "\x1c"}}, 25, 11, 0, {}},
    {"cursor left at column 1 of the window top does nothing", {{Op::print, "\x1d"}}, 1, 1, 0, {}},
    {"cursor left at column 1 below the window does nothing", {{Op::locate, "", 25, 1}, {Op::print, "\x1d"}}, 25, 1,
     0, {}},
    {"cursor left from column 1 goes to the end of the row above", {{Op::locate, "", 5, 1}, {Op::print, "\x1d"}},
     4, 80, 0, {}},
    {"cursor left above a raised window stays on the page",
     {{Op::window, "", 5, 10}, {Op::raw, "", 2, 1}, {Op::print, "\x1d"}}, 2, 1, 0, {}, {}, 5, 10},
    {"cursor up stops at the window top", {{Op::print, "\x1e"}}, 1, 1, 0, {}},
    {"cursor up inside the window", {{Op::locate, "", 3, 4}, {Op::print, "\x1e"}}, 2, 4, 0, {}},
    {"cursor up from row 25 does nothing", {{Op::locate, "", 25, 4}, {Op::print, "\x1e"}}, 25, 4, 0, {}},
    {"cursor down stops at the window bottom", {{Op::locate, "", 24, 4}, {Op::print, "\x1f"}}, 24, 4, 0, {}},
    {"cursor down inside the window", {{Op::locate, "", 3, 4}, {Op::print, "\x1f"}}, 4, 4, 0, {}},
    {"home goes to the window top", {{Op::window, "", 5, 10}, {Op::locate, "", 8, 8}, {Op::print, "\x0b"}}, 5, 1, 0,
     {}, {}, 5, 10},
    {"form feed clears the window and the last row",
     {{Op::print, "abc"}, {Op::locate, "", 25, 1}, {Op::print, "s"}, {Op::print, "\x0c"}}, 1, 1, 0,
     {{1, 1, blank}, {25, 1, blank}}},
    {"bell draws nothing and keeps the cursor", {{Op::print, "\x07"}}, 1, 1, 0, {{1, 1, blank}}},
    {"blinking foreground sets bit 7 of the attribute", {{Op::colors, "", 20, 1}, {Op::print, "b"}}, 1, 2, 0,
     {{1, 1, {'b', 0x94}}}},
    {"zones: from column 1 to 15", {{Op::zone}}, 1, 15, 0, {}},
    {"zones: from column 20 to 29", {{Op::locate, "", 0, 20}, {Op::zone}}, 1, 29, 0, {}},
    {"zones: from column 60 to the last column", {{Op::locate, "", 0, 60}, {Op::zone}}, 1, 80, 0, {}},
    {"zones: a held break is taken and dropped", {{Op::print, line80}, {Op::zone}}, 2, 1, 0, {}},
    {"an error pending: nothing printed, not even the line end", {{Op::fail}, {Op::printLine, "abc"}}, 1, 1, 0,
     {{1, 1, blank}}},
    {"an error pending: no line break, no zone", {{Op::fail}, {Op::lineBreak}, {Op::zone}}, 1, 1, 0, {}},
};

// Gives each ScriptCase its own ConsoleTest fixture, so every script starts from the start-up
// screen.
class TextOutput : public ConsoleTest, public ::testing::WithParamInterface<ScriptCase> {};

// Runs every step, then compares the page's state as a whole rather than the result of each call.
TEST_P(TextOutput, LeavesCellsCursorAndWindow) {
    const ScriptCase& c = GetParam();
    for (const Step& s : c.steps) run(s);
    const TextPage* p = target();
    EXPECT_EQ(p->cursorRow, c.cursorRow);
    EXPECT_EQ(p->cursorColumn, c.cursorColumn);
    EXPECT_EQ(p->pendingWrap, c.pendingWrap);
    EXPECT_EQ(p->windowTop, c.windowTop);
    EXPECT_EQ(p->windowBottom, c.windowBottom);
    // The row and column are streamed into the failure message so a broken cell can be located.
    for (const Expect& e : c.cells)
        EXPECT_EQ(cellAt(e.row, e.column), e.cell) << "row " << e.row << " column " << e.column;
    for (const auto& [row, text] : c.rows) EXPECT_EQ(rowText(row), text) << "row " << row;
}

// One test instance runs per entry of scriptCases.
INSTANTIATE_TEST_SUITE_P(Scripts, TextOutput, ::testing::ValuesIn(scriptCases), caseName<ScriptCase>);

// Scrolling a raised window moves only its rows.
TEST_F(ConsoleTest, ScrollingARaisedWindowKeepsTheRowsAroundIt) {
    // Labels each of the 25 rows "rowN" so that any row moved by the scroll can be identified.
    for (int r = 1; r <= 25; ++r) {
        moveCursor(r, 1, 0, 0, 0, 3);
        print("row" + std::to_string(r), false);
    }
    setPrintWindow(5, 10, true);
    // At the window's bottom row, the line end scrolls rows 5 to 10 up by one. "row5" is lost,
    // "row6" reaches row 5, "newer" moves from row 10 to 9, and row 10 is blanked, while rows 4
    // and 11 to 25 are kept.
    moveCursor(10, 1, 0, 0, 0, 3);
    print("newer", true);
    EXPECT_EQ(rowText(4), "row4");
    EXPECT_EQ(rowText(5), "row6");
    EXPECT_EQ(rowText(9), "newer");
    EXPECT_EQ(rowText(10), "");
    EXPECT_EQ(rowText(11), "row11");
    EXPECT_EQ(rowText(25), "row25");
    EXPECT_EQ(target()->cursorRow, 10);
}

// Many lines in a row: the window keeps scrolling and the cursor stays on its bottom row.
TEST_F(ConsoleTest, LongOutputKeepsTheLastLinesOnTheWindowRows) {
    for (int i = 1; i <= 100; ++i) print("line " + std::to_string(i), true);
    EXPECT_EQ(rowText(23), "line 100");
    EXPECT_EQ(rowText(1), "line 78");
    EXPECT_EQ(rowText(25), "");
    EXPECT_EQ(target()->cursorRow, 24);
}

// A pixel page lower than one glyph has no text row, yet its one-row window scrolls at every
// line end: only the page's own pixels are blanked (AddressSanitizer watches the rest).
TEST_F(ConsoleTest, LineEndsOnAPixelPageLowerThanOneGlyphStayInsideIt) {
    // A page 100 pixels wide and 8 high. Going by the 5 * 8 by 4 * 16 page below, a glyph is 16
    // pixels high, so this page has no full text row. A positive index means it was created.
    const int32_t index = newPixelPage(100, 8, 16);
    ASSERT_GT(index, 0);
    // Redirects print to the new page instead of the screen.
    targetPage = index;
    // The colour that scrolled-out pixels are expected to be blanked with.
    pageRecord(index)->backColor = 9;
    // Each of the three line ends scrolls the one-row window.
    for (int i = 0; i < 3; ++i) print("AB", true);
    const TextPage* p = pageRecord(index);
    EXPECT_EQ(p->cursorRow, 1);
    EXPECT_EQ(p->cursorColumn, 1);
    // One byte per pixel over all 100 * 8 pixels, each expected to hold the background colour 9.
    for (int i = 0; i < 100 * 8; ++i) ASSERT_EQ(p->cells[i], 9) << i;  // scrolled out and blanked
    // No error may be raised by scrolling a page lower than a glyph.
    EXPECT_EQ(pendingError.load(), 0u);
    freePage(index);
}

// A tab on a line of fewer than 8 columns (a narrow pixel page, a narrow printer width) has no
// column 8k + 1 to reach: it fills the line and ends with it instead of spinning for ever.
TEST_F(ConsoleTest, ATabOnALineOfFewerThanEightColumnsEndsWithTheLine) {
    // "ab" leaves the cursor at column 3. The tab finds no column 9 on a 5-column line, so it
    // fills to column 5 and ends the line, and "c" lands at row 2, column 1.
    const int32_t index = newPixelPage(5 * 8, 4 * 16, 16);  // 5 columns, 4 rows
    ASSERT_GT(index, 0);
    targetPage = index;
    print("ab\tc", false);
    const TextPage* p = pageRecord(index);
    EXPECT_EQ(p->cursorRow, 2);
    EXPECT_EQ(p->cursorColumn, 2);  // "c" at column 1 of the next line
    freePage(index);
}

}  // namespace
