// SPDX-License-Identifier: GPL-2.0-or-later
// The text page: start-up screen, colours, cursor moves with the one automatic 50-row switch,
// clearing and the print window. Bad arguments raise error 5 and leave the page unchanged.
#include <atomic>
#include <thread>
#include <vector>

#include "console_test_support.h"

namespace {

// The fields an operation may change, compared whole to prove "unchanged".
struct PageState {
    // Both colours, then the cursor, the window, the held break, the cursor shape and visibility,
    // and every cell byte.
    uint32_t fore, back;
    int16_t row, column, top, bottom;
    uint8_t pendingWrap, shown, topLine, bottomLine;
    std::vector<uint8_t> cells;
    // The defaulted == compares every field, including each cell and attribute byte, so any change
    // at all fails the comparison.
    bool operator==(const PageState&) const = default;
};

// Copies width * height * 2 bytes, a character and an attribute for each cell. For example, 80 *
// 25 * 2 = 4000 on the start-up page.
PageState stateOf(const TextPage* p = target()) {
    return {p->foreColor, p->backColor, p->cursorRow, p->cursorColumn, p->windowTop, p->windowBottom,
            p->pendingWrap, p->cursorShown, p->cursorTopLine, p->cursorBottomLine,
            std::vector<uint8_t>(p->cells, p->cells + p->width * p->height * 2)};
}

TEST_F(ConsoleTest, StartUpScreenIsBlankWithTheWindowAboveTheLastRow) {
    const TextPage* p = target();
    ASSERT_NE(p, nullptr);
    // Printing, reading and display all start on screen page 0.
    EXPECT_EQ(targetPage, screenPages[0]);
    EXPECT_EQ(sourcePage, screenPages[0]);
    EXPECT_EQ(shownPage, screenPages[0]);
    // Every screen page must have an index of at least 2, have a record, and carry the on-screen
    // flag.
    for (int32_t index : screenPages) {
        EXPECT_GE(index, 2);
        ASSERT_NE(pageRecord(index), nullptr);
        EXPECT_TRUE(pageRecord(index)->pageFlags & pageOnScreen);
    }
    EXPECT_EQ(p->width, 80);
    EXPECT_EQ(p->height, 25);
    EXPECT_EQ(p->fontNumber, 16u);
    EXPECT_EQ(p->cursorRow, 1);
    EXPECT_EQ(p->cursorColumn, 1);
    EXPECT_EQ(p->windowTop, 1);
    EXPECT_EQ(p->windowBottom, 24);
    EXPECT_EQ(p->cursorShown, 0);
    EXPECT_EQ(p->foreColor, 7u);
    EXPECT_EQ(p->backColor, 0u);
    // Page 0 keeps its cells directly in screenMemory rather than in a separate buffer.
    EXPECT_EQ(p->cells, screenMemory);
    // All 65536 bytes of screen memory start blank, not just page 0's 4000.
    for (int i = 0; i < 65536; i += 2) {
        ASSERT_EQ(screenMemory[i], 32) << i;
        ASSERT_EQ(screenMemory[i + 1], 7) << i;
    }
    // Screen page n keeps its cells 4096 bytes after page n - 1.
    EXPECT_EQ(pageRecord(screenPages[7])->cells, screenMemory + 7 * 4096);
    // The one automatic 50-row switch is still available at start-up, and no previous frame is
    // marked valid.
    EXPECT_EQ(autoFiftyRows, 1);
    EXPECT_EQ(previousValid.load(), 0);
}

TEST_F(ConsoleTest, DefaultPaletteHoldsTheTextColoursAndTheVgaTable) {
    const uint32_t text[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                               0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    // Each of the 16 text colours is stored with an opaque alpha byte of 0xFF added.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(defaultPalette[i], 0xFF000000 | text[i]) << i;
    const std::pair<int, uint32_t> vga[] = {
        {16, 0xFF000000}, {24, 0xFF717171}, {31, 0xFFFFFFFF}, {32, 0xFF0000FF}, {36, 0xFFFF00FF},
        {40, 0xFFFF0000}, {44, 0xFFFFFF00}, {48, 0xFF00FF00}, {52, 0xFF00FFFF}, {56, 0xFF7D7DFF},
        {104, 0xFF000071}, {176, 0xFF000041}, {247, 0xFF2C3041}, {248, 0xFF000000}, {255, 0xFF000000},
    };
    // Spot checks of entries 16 to 255 of the default table.
    for (auto [i, v] : vga) EXPECT_EQ(defaultPalette[i], v) << i;
    // The target page's own palette holds the same entry as the default.
    EXPECT_EQ(target()->palette[9], defaultPalette[9]);
}

// The passed mask sets bit 1 for the foreground, bit 2 for the background and bit 4 for the
// border. The want fields are the colours after the call, and a failing call leaves the start-up 7
// and 0.
struct ColorCase {
    const char* name;
    uint32_t fore, back;
    int32_t border;
    uint32_t passed;
    bool error;
    uint32_t wantFore, wantBack;
};

// The foreground is accepted up to 31, while 32 and -1 (a huge unsigned value) fail. A background
// of 16 or 99 fails only when it is passed. With only bit 1 set, as in the last case, 99 is never
// checked.
const ColorCase colorCases[] = {
    {"calculator's first statement", 15, 1, 1, 7, false, 15, 1},
    {"background 10 is stored as 2", 15, 10, 0, 3, false, 15, 2},
    {"background 16 fails", 15, 16, 0, 3, true, 7, 0},
    {"foreground 31 is accepted", 31, 0, 0, 1, false, 31, 0},
    {"foreground 32 fails", 32, 0, 0, 1, true, 7, 0},
    {"negative foreground fails", uint32_t(-1), 0, 0, 1, true, 7, 0},
    {"a bad background fails with a good foreground given", 15, 99, 0, 3, true, 7, 0},
    {"border alone is ignored", 0, 0, 12345, 4, false, 7, 0},
    {"no mask bit: nothing", 1, 2, 0, 0, false, 7, 0},
    {"foreground alone keeps the background", 8, 99, 0, 1, false, 8, 0},
};

class Colors : public ConsoleTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(Colors, StoreOrRaiseFive) {
    const ColorCase& c = GetParam();
    setColors(c.fore, c.back, c.border, c.passed);
    // Error 5 is expected only on failure. Otherwise no error may be pending.
    EXPECT_EQ(pendingError.load(), c.error ? 5u : 0u);
    EXPECT_EQ(target()->foreColor, c.wantFore);
    EXPECT_EQ(target()->backColor, c.wantBack);
}
INSTANTIATE_TEST_SUITE_P(Table, Colors, ::testing::ValuesIn(colorCases), caseName<ColorCase>);

// The passed bits are 1 for row, 2 for column, 4 for visible, 8 for the top scan line and 16 for
// the bottom scan line. For example, 11 is 1 + 2 + 8, passing row, column and top line.
struct MoveCase {
    const char* name;
    int32_t row, column, visible, top, bottom;
    uint32_t passed;
    bool error;
    int16_t wantRow, wantColumn;
};

const MoveCase moveCases[] = {
    {"row and column", 10, 20, 0, 0, 0, 3, false, 10, 20},
    {"row 25 below the window", 25, 1, 0, 0, 0, 3, false, 25, 1},
    {"column alone keeps the row", 0, 33, 0, 0, 0, 2, false, 1, 33},
    {"row 0 fails", 0, 5, 0, 0, 0, 3, true, 1, 1},
    {"column 0 fails", 5, 0, 0, 0, 0, 3, true, 1, 1},
    {"column 81 fails", 5, 81, 0, 0, 0, 3, true, 1, 1},
    {"visible 2 fails", 5, 5, 2, 0, 0, 7, true, 1, 1},
    {"top line 32 fails", 5, 5, 0, 32, 0, 11, true, 1, 1},
    {"bottom line -1 fails", 5, 5, 0, 0, -1, 19, true, 1, 1},
};

class Moves : public ConsoleTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moves, MoveOrRaiseFiveLeavingThePage) {
    const MoveCase& c = GetParam();
    // Prints first so the cells are not all blank, then returns to row 1, column 1 with no held
    // break. This way an erroring call that touched anything would show up in the state.
    print("abc", false);
    moveCursor(1, 1, 0, 0, 0, 3);
    const PageState before = stateOf();
    moveCursor(c.row, c.column, c.visible, c.top, c.bottom, c.passed);
    EXPECT_EQ(pendingError.load(), c.error ? 5u : 0u);
    if (c.error) {
        EXPECT_TRUE(stateOf() == before);
    }
    EXPECT_EQ(target()->cursorRow, c.wantRow);
    EXPECT_EQ(target()->cursorColumn, c.wantColumn);
    // None of these rows exceeds 25, so the 50-row switch must never happen.
    EXPECT_EQ(target()->height, 25);
}
INSTANTIATE_TEST_SUITE_P(Table, Moves, ::testing::ValuesIn(moveCases), caseName<MoveCase>);

// Cursor shape and visibility are written to every screen page, not just the target.
TEST_F(ConsoleTest, CursorShapeAndVisibilityReachEveryScreenPage) {
    moveCursor(0, 0, 1, 6, 7, 4 | 8 | 16);
    for (int32_t index : screenPages) {
        const TextPage* p = pageRecord(index);
        EXPECT_EQ(p->cursorShown, 1);
        EXPECT_EQ(p->cursorTopLine, 6);
        EXPECT_EQ(p->cursorBottomLine, 7);
    }
    moveCursor(0, 0, 0, 0, 2, 16);
    EXPECT_EQ(pageRecord(screenPages[5])->cursorTopLine, 6);
    EXPECT_EQ(pageRecord(screenPages[5])->cursorBottomLine, 2);
}

TEST_F(ConsoleTest, RowTwentySixSwitchesToFiftyRowsOnceKeepingTheScreen) {
    print("top line", false);
    moveCursor(25, 1, 0, 0, 0, 3);
    print("status", false);
    // Colours set before the switch must survive it.
    setColors(14, 1, 0, 3);
    // Row 26 on the 25-row page triggers the switch to 50 rows with font 8 and window 1 to 49.
    // Rows 1 to 25 are kept, while the new rows are blank in attribute 7, not in the current 0x1E.
    moveCursor(26, 5, 0, 0, 0, 3);
    ASSERT_EQ(pendingError.load(), 0u);
    const TextPage* p = target();
    EXPECT_EQ(p->height, 50);
    EXPECT_EQ(p->fontNumber, 8u);
    EXPECT_EQ(p->windowTop, 1);
    EXPECT_EQ(p->windowBottom, 49);
    EXPECT_EQ(p->cursorRow, 26);
    EXPECT_EQ(p->cursorColumn, 5);
    EXPECT_EQ(p->foreColor, 14u);
    EXPECT_EQ(p->backColor, 1u);
    EXPECT_EQ(rowText(1), "top line");
    EXPECT_EQ(rowText(25), "status");
    EXPECT_EQ(cellAt(26, 1), (Cell{32, 7}));
    // The switch is now used up.
    EXPECT_EQ(autoFiftyRows, 0);
    EXPECT_EQ(previousValid.load(), 0);

    // After the switch, row 50 is the last row and 51 fails, leaving the cursor on row 50.
    moveCursor(50, 1, 0, 0, 0, 3);  // the last row, like row 25 before
    EXPECT_EQ(pendingError.load(), 0u);
    moveCursor(51, 1, 0, 0, 0, 3);
    EXPECT_EQ(pendingError.load(), 5u);
    EXPECT_EQ(target()->cursorRow, 50);
}

struct SwitchRefusal {
    const char* name;
    int32_t row, column;
    uint32_t passed;
};

// Each of these uses the switch up without making it.
const SwitchRefusal switchRefusals[] = {
    {"row 51", 51, 1, 3},
    {"column 0", 30, 0, 3},
    {"column 81", 30, 81, 3},
};

class FiftyRowRefusal : public ConsoleTest, public ::testing::WithParamInterface<SwitchRefusal> {};

// A failing move beyond row 25 uses up the switch anyway, so a later move to row 26 fails and the
// page keeps 25 rows.
TEST_P(FiftyRowRefusal, RaisesFiveAndUsesTheSwitchUp) {
    const SwitchRefusal& c = GetParam();
    moveCursor(c.row, c.column, 0, 0, 0, c.passed);
    EXPECT_EQ(pendingError.load(), 5u);
    EXPECT_EQ(target()->height, 25);
    EXPECT_EQ(autoFiftyRows, 0);
    // Clears the error by hand, since every operation does nothing while an error is pending.
    pendingError.store(0);
    moveCursor(26, 1, 0, 0, 0, 3);
    EXPECT_EQ(pendingError.load(), 5u);
    EXPECT_EQ(target()->height, 25);
}
INSTANTIATE_TEST_SUITE_P(Table, FiftyRowRefusal, ::testing::ValuesIn(switchRefusals), caseName<SwitchRefusal>);

TEST_F(ConsoleTest, TheSwitchWaitsForTheComposerToStandStill) {
    // With the service thread marked as started and auto display on, the switch needs the
    // composer's answer.
    serviceThreadStarted.store(1);
    autoDisplay.store(1);
    std::atomic<bool> stop{false};
    std::atomic<int> answers{0};
    std::thread composer([&] {
        while (!stop.load()) {
            int32_t asked = 1;
            if (modeSwitchState.compare_exchange_strong(asked, 2)) answers.fetch_add(1);
            std::this_thread::yield();
        }
    });
    // The switch is expected to clear this flag.
    previousValid.store(1);
    moveCursor(30, 1, 0, 0, 0, 3);
    stop.store(true);
    composer.join();
    // moveCursor is expected to have been answered exactly once before it returns, and to have
    // reset the handshake state to 0.
    EXPECT_EQ(answers.load(), 1);
    EXPECT_EQ(modeSwitchState.load(), 0);
    EXPECT_EQ(previousValid.load(), 0);
    EXPECT_EQ(target()->height, 50);
}

// The passed bits are 1 for the kind and 2 for the fill. With nothing passed, the window and the
// last row are cleared. wantRow is the window top the cursor goes home to, or 7 when the clear
// fails.
struct ClearCase {
    const char* name;
    int top, bottom;  // print window set first (0: the start-up window)
    int32_t kind;
    uint32_t fill, passed;
    bool error;
    std::vector<int> blankRows, keptRows;
    int16_t wantRow;
};

// Kind 0 clears every row, kind 1 clears nothing, and kind 2 clears the window only. Kind 3 and a
// fill of 0x10000 raise 5.
const ClearCase clearCases[] = {
    {"default window: all 25 rows", 0, 0, 0, 0, 0, false, {1, 12, 24, 25}, {}, 1},
    {"raised window: its rows and the last row", 5, 10, 0, 0, 0, false, {5, 10, 25}, {1, 4, 11, 24}, 5},
    {"kind 0: every row", 5, 10, 0, 0, 1, false, {1, 5, 11, 25}, {}, 5},
    {"kind 1: nothing, cursor still goes home", 5, 10, 1, 0, 1, false, {}, {1, 5, 25}, 5},
    {"kind 2: the window only", 5, 10, 2, 0, 1, false, {5, 10}, {4, 11, 25}, 5},
    {"kind 3 fails", 5, 10, 3, 0, 1, true, {}, {1, 5, 25}, 7},
    {"fill above the mask fails", 0, 0, 0, 0x10000, 2, true, {}, {1, 25}, 7},
};

class Clears : public ConsoleTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(Clears, BlankTheRowsOfTheKind) {
    const ClearCase& c = GetParam();
    // Blanks take the current colours: background 3 in the high nibble and foreground 2 in the low
    // one, giving 0x32.
    setColors(2, 3, 0, 3);
    // Each row is labelled "rN" so that kept rows can be told from blanked ones.
    for (int r = 1; r <= 25; ++r) {
        moveCursor(r, 1, 0, 0, 0, 3);
        print("r" + std::to_string(r), false);
    }
    if (c.top) setPrintWindow(c.top, c.bottom, true);
    // Places the cursor away from home, so that going home and staying put are distinguishable.
    moveCursor(7, 9, 0, 0, 0, 3);
    const PageState before = stateOf();
    clearPage(c.kind, c.fill, c.passed);
    EXPECT_EQ(pendingError.load(), c.error ? 5u : 0u);
    if (c.error) {
        EXPECT_TRUE(stateOf() == before);
    }
    for (int r : c.blankRows) {
        EXPECT_EQ(rowText(r), "") << "row " << r;
        EXPECT_EQ(cellAt(r, 1).attribute, 0x32) << "row " << r;
    }
    for (int r : c.keptRows) EXPECT_EQ(rowText(r), "r" + std::to_string(r)) << "row " << r;
    EXPECT_EQ(target()->cursorRow, c.wantRow);
    // A successful clear puts the cursor at column 1. A failed one keeps column 9.
    EXPECT_EQ(target()->cursorColumn, c.error ? 9 : 1);
}
INSTANTIATE_TEST_SUITE_P(Table, Clears, ::testing::ValuesIn(clearCases), caseName<ClearCase>);

// Foreground 28 is the blink bit plus colour 12, and the passed fill 6 replaces background 1 for
// the blanks. The result is 0x80 | 0x60 | 12, which is 0xEC.
TEST_F(ConsoleTest, BlanksCarryTheBlinkBitAndTheFillBackground) {
    setColors(28, 1, 0, 3);
    clearPage(0, 6, 2);
    EXPECT_EQ(cellAt(1, 1), (Cell{32, 0x80 | 0x60 | 12}));
    print(std::string(80, 'x'), false);
    print("", true);  // the held break, then the line end's break
    EXPECT_EQ(target()->cursorRow, 2);
}

// The clear sends the cursor home, yet the held break survives it, so "a" still lands at row 2,
// column 1.
TEST_F(ConsoleTest, ClearingKeepsAHeldBreak) {
    print(std::string(80, 'x'), false);
    clearPage(0, 0, 0);
    EXPECT_EQ(target()->pendingWrap, 1);
    print("a", false);
    EXPECT_EQ(cellAt(2, 1).character, 'a');
}

// When given is false, the whole page becomes the window and top and bottom are ignored. wantRow
// is where the cursor goes on success, or row 3 when the call fails.
struct WindowCase {
    const char* name;
    int32_t top, bottom;
    bool given, error;
    int16_t wantTop, wantBottom, wantRow;
};

const WindowCase windowCases[] = {
    {"rows 5 to 10", 5, 10, true, false, 5, 10, 5},
    {"the whole page", 1, 25, true, false, 1, 25, 1},
    {"not given: every row, the last one included", 9, 3, false, false, 1, 25, 1},
    {"top 0 fails", 0, 10, true, true, 1, 24, 3},
    {"top above the rows fails", 26, 26, true, true, 1, 24, 3},
    {"bottom below top fails", 10, 9, true, true, 1, 24, 3},
    {"bottom above the rows fails", 1, 26, true, true, 1, 24, 3},
};

class Windows : public ConsoleTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(Windows, SetOrRaiseFive) {
    const WindowCase& c = GetParam();
    moveCursor(3, 80, 0, 0, 0, 3);
    print("z", false);  // holds a break at row 3, column 80
    setPrintWindow(c.top, c.bottom, c.given);
    EXPECT_EQ(pendingError.load(), c.error ? 5u : 0u);
    EXPECT_EQ(target()->windowTop, c.wantTop);
    EXPECT_EQ(target()->windowBottom, c.wantBottom);
    EXPECT_EQ(target()->cursorRow, c.wantRow);
    // Success sends the cursor to column 1 and drops the held break. Failure keeps column 80 and
    // the break.
    EXPECT_EQ(target()->cursorColumn, c.error ? 80 : 1);
    EXPECT_EQ(target()->pendingWrap, c.error ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(Table, Windows, ::testing::ValuesIn(windowCases), caseName<WindowCase>);

// Error 6 stays pending, and every call, drawCharacter and fit included, leaves the page exactly
// as it was.
TEST_F(ConsoleTest, OperationsDoNothingWhileAnErrorIsPending) {
    const PageState before = stateOf();
    raiseError(6);
    setColors(1, 2, 0, 3);
    moveCursor(5, 5, 1, 0, 0, 7);
    clearPage(0, 3, 3);
    setPrintWindow(3, 4, true);
    drawCharacter('Q');
    fit("abc");
    EXPECT_TRUE(stateOf() == before);
    EXPECT_EQ(pendingError.load(), 6u);
}

TEST_F(ConsoleTest, ReadShownPageCopiesWhatTheComposerNeeds) {
    // Mask 7 moves to row 3, column 7 and shows the cursor. "shown" then advances the cursor five
    // columns to 12.
    moveCursor(3, 7, 1, 0, 0, 7);
    print("shown", false);
    ShownPageView view{};
    std::vector<uint8_t> cells(4000);
    std::vector<uint32_t> palette(256);
    // The return value is the byte count of the page, 80 * 25 * 2 = 4000, and all of them are
    // copied.
    EXPECT_EQ(readShownPage(&view, cells.data(), 4000, palette.data()), 4000u);
    EXPECT_EQ(view.width, 80);
    EXPECT_EQ(view.height, 25);
    EXPECT_EQ(view.fontNumber, 16u);
    EXPECT_EQ(view.unitBits, 16);
    EXPECT_EQ(view.cursorRow, 3);
    EXPECT_EQ(view.cursorColumn, 12);
    EXPECT_EQ(view.cursorShown, 1);
    EXPECT_EQ(0, std::memcmp(cells.data(), screenMemory, 4000));
    // Entry 1 is text colour 0x0000AA with the 0xFF alpha added.
    EXPECT_EQ(palette[1], 0xFF0000AAu);

    std::vector<uint8_t> small(100, 0xEE);
    // A buffer too small still gets the needed 4000 back, but nothing is copied into it, and a
    // null palette is accepted.
    EXPECT_EQ(readShownPage(&view, small.data(), 100, nullptr), 4000u);
    EXPECT_EQ(small[0], 0xEE);  // too small: nothing copied
}

}  // namespace
