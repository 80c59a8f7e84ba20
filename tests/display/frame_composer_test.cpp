#include "compose_fixture.h"

namespace {

TEST_F(ComposeTest, FirstFrameOfTheBlankScreenIsWholeAndBlack) {
    FrameSlot* f = compose();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->state.load(), slotReady);
    ASSERT_EQ(f->width, 640);
    ASSERT_EQ(f->height, 400);
    for (int i = 0; i < 640 * 400; ++i) ASSERT_EQ(f->pixels[i], 0xFF000000u) << "pixel " << i;
    EXPECT_EQ(latestStepSerial.load(), f->serial.load());
}

TEST_F(ComposeTest, UnchangedPageProducesNoFrameButAdvancesTheStep) {
    ASSERT_NE(compose(), nullptr);
    putCell(10, 5, 'A', 0x1E);
    FrameSlot* f = compose();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(cellShows(f, 10, 5, 'A', colour(14), colour(1)));

    const int64_t stepBefore = latestStepSerial.load();
    putCell(10, 5, 'A', 0x1E);  // the same character and attribute again
    EXPECT_EQ(compose(), nullptr);
    EXPECT_GT(latestStepSerial.load(), stepBefore);
    // The step's slot went back to the free state: nothing is waiting to be shown but the frame.
    int ready = 0;
    for (FrameSlot& s : frameRing) ready += s.state.load() == slotReady;
    EXPECT_EQ(ready, 2);  // the first frame and the one with 'A' (no display thread takes them)
}

// A cell change redraws only that cell on a copy of the previous frame; a palette change
// redraws every cell. Spoiling the previous frame's pixels shows which of the two happened.
TEST_F(ComposeTest, PaletteChangeRedrawsEveryCellWhileACellChangeRedrawsOne) {
    FrameSlot* first = compose();
    ASSERT_NE(first, nullptr);
    first->pixels[0] = 0xFF123456;  // top left cell, which neither change below touches
    putCell(40, 12, 'B', 0x07);
    FrameSlot* incremental = compose();
    ASSERT_NE(incremental, nullptr);
    EXPECT_EQ(incremental->pixels[0], 0xFF123456u) << "an incremental frame copies the previous one";
    EXPECT_TRUE(cellShows(incremental, 40, 12, 'B', colour(7), colour(0)));

    page()->palette[200] ^= 0x00010101;  // an entry no cell uses
    FrameSlot* full = compose();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->pixels[0], 0xFF000000u) << "a palette change redraws the whole frame";
    EXPECT_TRUE(cellShows(full, 40, 12, 'B', colour(7), colour(0)));
}

TEST_F(ComposeTest, BlinkingCellAlternatesEveryEightTurns) {
    putCell(3, 3, 'X', 0x9F);
    struct Case {
        int counter;
        bool glyphShown;
    } cases[] = {{0, true}, {7, true}, {8, false}, {15, false}, {16, true}};
    for (const Case& c : cases) {
        frameCounter = c.counter;
        FrameSlot* f = compose();
        FrameSlot* shown = f ? f : newestFinishedFrame();
        ASSERT_NE(shown, nullptr);
        uint32_t fore = c.glyphShown ? colour(15) : colour(1);
        EXPECT_TRUE(cellShows(shown, 3, 3, 'X', fore, colour(1))) << "frameCounter " << c.counter;
    }
}

// The default cursor is row 14 of its cell, painted in the cell's foreground colour during the
// visible phase of the blink only.
TEST_F(ComposeTest, CursorLineAtRow14DuringTheVisiblePhaseOnly) {
    TextPage* p = page();
    putCell(20, 10, ' ', 0x2E);
    pageStore(p->cursorRow, 10);
    pageStore(p->cursorColumn, 20);
    pageStore(p->cursorShown, 1);
    for (int counter : {8, 0, 24}) {
        frameCounter = counter;
        FrameSlot* f = compose();
        ASSERT_NE(f, nullptr) << "a phase change or the first turn always makes a frame";
        const bool visible = (counter & 8) != 0;
        for (int r = 0; r < 16; ++r)
            for (int k = 0; k < 8; ++k) {
                uint32_t want = (visible && r == 14) ? colour(14) : colour(2);
                ASSERT_EQ(pixel(f, 19 * 8 + k, 9 * 16 + r), want) << "counter " << counter << " row " << r;
            }
    }
}

// Where the cursor is drawn after a held line break: pendingWrap 1 keeps it in the last column,
// pendingWrap 2 moves it to column 1 of the next row, except on the last row.
TEST_F(ComposeTest, CursorCellFollowsTheHeldLineBreak) {
    struct Case {
        int row, column, pendingWrap;
        int drawnColumn, drawnRow;
    } cases[] = {
        {5, 80, 0, 80, 5}, {5, 80, 1, 80, 5}, {5, 80, 2, 1, 6}, {25, 80, 2, 80, 25}, {24, 80, 2, 1, 25},
    };
    TextPage* p = page();
    pageStore(p->cursorShown, 1);
    frameCounter = 8;
    for (const Case& c : cases) {
        resetFrameComposition();
        pageStore(p->cursorRow, c.row);
        pageStore(p->cursorColumn, c.column);
        pageStore(p->pendingWrap, c.pendingWrap);
        FrameSlot* f = compose();
        ASSERT_NE(f, nullptr);
        int painted = 0, atExpected = 0;
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column)
                if (pixel(f, (column - 1) * 8, (row - 1) * 16 + 14) != colour(0)) {
                    ++painted;
                    atExpected += row == c.drawnRow && column == c.drawnColumn;
                }
        EXPECT_EQ(painted, 1) << "row " << c.row << " pendingWrap " << c.pendingWrap;
        EXPECT_EQ(atExpected, 1) << "row " << c.row << " pendingWrap " << c.pendingWrap;
    }
}

TEST(CursorRows, ShapesOfTheScanLines) {
    struct Case {
        int s, e, gh, first, last;  // first > last: nothing painted
    } cases[] = {
        {0, 0, 16, 0, 0},    {5, 0, 16, 1, 0},   {6, 3, 16, 3, 15},  {20, 17, 16, 1, 0},
        {2, 2, 16, 2, 2},    {4, 4, 16, 14, 14}, {4, 4, 8, 7, 7},    {0, 3, 16, 0, 3},
        {1, 7, 16, 1, 15},   {2, 3, 16, 2, 3},   {2, 4, 16, 12, 14}, {2, 9, 16, 2, 15},
        {3, 4, 16, 13, 14},  {3, 5, 16, 12, 14}, {3, 6, 16, 8, 15},  {6, 7, 14, 12, 13},
        {0, 31, 16, 0, 15},  {10, 31, 8, 4, 7},
    };
    for (const Case& c : cases) {
        CursorRows r = cursorRowsFor(c.s, c.e, c.gh);
        if (c.first > c.last) {
            EXPECT_GT(r.first, r.last) << c.s << ".." << c.e << " in " << c.gh;
        } else {
            EXPECT_EQ(r.first, c.first) << c.s << ".." << c.e << " in " << c.gh;
            EXPECT_EQ(r.last, c.last) << c.s << ".." << c.e << " in " << c.gh;
        }
    }
}

TEST_F(ComposeTest, MissingPreviousFrameAlertsAndDrawsInFull) {
    ASSERT_NE(compose(), nullptr);
    for (FrameSlot& s : frameRing) s.state = slotFree;  // the previous frame is gone
    putCell(1, 1, 'Q', 0x07);
    FrameSlot* f = compose();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(capturedBoxes.size(), 1u);
    EXPECT_EQ(capturedBoxes[0], "Alert: Text Screen Update: Failed to locate previous frame's data for comparison");
    EXPECT_TRUE(cellShows(f, 1, 1, 'Q', colour(7), colour(0)));
    EXPECT_TRUE(cellShows(f, 80, 25, ' ', colour(7), colour(0)));
}

TEST_F(ComposeTest, NoSlotToBeHadAlertsAndSkipsTheStep) {
    for (FrameSlot& s : frameRing) s.state = slotOnDisplay;
    const int64_t step = latestStepSerial.load();
    composeFrame();
    ASSERT_EQ(capturedBoxes.size(), 1u);
    EXPECT_EQ(capturedBoxes[0], "Alert: Software frame buffer: Failed to find available frame");
    EXPECT_EQ(latestStepSerial.load(), step);
}

TEST_F(ComposeTest, ModeSwitchRequestIsAnsweredAndNothingIsComposed) {
    modeSwitchState = 1;
    composeFrame();
    EXPECT_EQ(modeSwitchState.load(), 2);
    EXPECT_EQ(newestFinishedFrame(), nullptr);
    modeSwitchState = 0;
    EXPECT_NE(compose(), nullptr);
}

TEST_F(ComposeTest, AutoDisplayOnceFallsBackToZero) {
    struct Case {
        int before, after;
    } cases[] = {{-1, 0}, {1, 1}};
    for (const Case& c : cases) {
        autoDisplay = c.before;
        composeFrame();
        EXPECT_EQ(autoDisplay.load(), c.after);
    }
}

// A page remade in another size is composed in full at its new size.
TEST_F(ComposeTest, PageSizeChangeMakesAFullFrameOfTheNewSize) {
    ASSERT_NE(compose(), nullptr);
    setTextMode(80, 50, 8);
    FrameSlot* f = compose();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->width, 640);
    EXPECT_EQ(f->height, 400);
    putCell(2, 50, 'A', 0x0F);
    f = compose();
    ASSERT_NE(f, nullptr);
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k)
            ASSERT_EQ(pixel(f, 8 + k, 49 * 8 + r), glyphs8['A' * 64 + r * 8 + k] ? colour(15) : colour(0));
}

}  // namespace
