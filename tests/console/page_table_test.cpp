// SPDX-License-Identifier: GPL-2.0-or-later
// The page table and line input's page copies: reuse of freed records, growth in blocks of
// 4096, copies with their own memory, and the refusals that raise error 5.
#include <set>
#include <vector>

#include "console_test_support.h"

namespace {

TEST_F(ConsoleTest, DuplicateCopiesEveryFieldWithItsOwnCells) {
    setColors(14, 1, 0, 3);
    // Printing one character at column 80 leaves the cursor there with a wrap pending, as the
    // copy's fields show below.
    moveCursor(4, 80, 0, 0, 0, 3);
    print("x", false);
    const int32_t copy = duplicatePage(targetPage);
    ASSERT_GT(copy, 1);
    const TextPage* from = target();
    const TextPage* p = pageRecord(copy);
    EXPECT_NE(p->cells, from->cells);
    // 4000 bytes is 80 x 25 cells of two bytes each: character and attribute.
    EXPECT_EQ(0, std::memcmp(p->cells, from->cells, 4000));
    EXPECT_EQ(p->foreColor, 14u);
    EXPECT_EQ(p->cursorRow, 4);
    EXPECT_EQ(p->cursorColumn, 80);
    EXPECT_EQ(p->pendingWrap, 1);
    EXPECT_EQ(p->windowBottom, 24);
    EXPECT_FALSE(p->pageFlags & pageOnScreen);
    EXPECT_TRUE(p->pageFlags & pageOwnsCells);

    // Writing the copy leaves the screen alone; copying it back brings the cells, not the cursor.
    targetPage = copy;
    // The wrap pending at row 4, column 80 takes effect first, so "copy" lands on row 5 of the
    // copy.
    print("copy", false);
    EXPECT_EQ(rowText(5, from), "");
    // The copy is the source here and the screen page the destination.
    copyPageCells(copy, screenPages[0]);
    EXPECT_EQ(rowText(5, from), "copy");
    EXPECT_EQ(from->cursorRow, 4);
    targetPage = screenPages[0];
    freePage(copy);
    EXPECT_EQ(pendingError.load(), 0u);
    // A freed record stays addressable; it is only marked as not in use.
    EXPECT_EQ(pageRecord(copy)->inUse, 0);
}

TEST_F(ConsoleTest, FreeingTheTargetOrSourceHandsTheRoleBackToTheScreen) {
    const int32_t copy = duplicatePage(targetPage);
    targetPage = copy;
    sourcePage = copy;
    freePage(copy);
    EXPECT_EQ(targetPage, screenPages[0]);
    EXPECT_EQ(sourcePage, screenPages[0]);
    EXPECT_EQ(duplicatePage(targetPage), copy);  // freed indexes are reused first
}

// `name` names the test case, and `act` is expected to raise error 5.
struct Refusal {
    const char* name;
    void (*act)();
};

// Indexes 500, 700 and 900 lie inside the 4096-record table, and these cases expect them to be
// free records; `1 << 30` lies outside the table.
const Refusal refusals[] = {
    {"free a screen page", [] { freePage(screenPages[3]); }},
    {"free a free record", [] { freePage(500); }},
    {"free an index outside the table", [] { freePage(1 << 30); }},
    {"free index 0", [] { freePage(0); }},
    {"copy cells between pages of different sizes",
     [] { copyPageCells(newPixelPage(16, 16, 8), screenPages[0]); }},
    {"copy cells from a free record", [] { copyPageCells(700, screenPages[0]); }},
    {"duplicate a free record", [] { duplicatePage(900); }},
};

class PageRefusals : public ConsoleTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PageRefusals, RaiseFiveAndChangeNothingOnScreen) {
    // The screen memory is snapshotted so that any byte a refused call changes is caught.
    const std::vector<uint8_t> before(screenMemory, screenMemory + sizeof(screenMemory));
    GetParam().act();
    EXPECT_EQ(pendingError.load(), 5u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), screenMemory));
    EXPECT_EQ(targetPage, screenPages[0]);
}
INSTANTIATE_TEST_SUITE_P(Table, PageRefusals, ::testing::ValuesIn(refusals), caseName<Refusal>);

TEST_F(ConsoleTest, CopiesAreReleasedEvenWhileAnErrorIsPending) {
    const int32_t copy = duplicatePage(targetPage);
    // Error 6 is left pending on purpose: the copy must still be freed.
    raiseError(6);
    freePage(copy);
    EXPECT_EQ(pageRecord(copy)->inUse, 0);
}

TEST_F(ConsoleTest, TableGrowsByBlocksAndRecordsStayPut) {
    EXPECT_EQ(pageRecordCount(), 4096);
    const TextPage* screen = target();
    std::set<int32_t> made;
    // 4200 pages are more than the first block of 4096 records holds, which forces exactly one
    // growth, to 8192.
    for (int i = 0; i < 4200; ++i) {
        int32_t index = newPixelPage(2, 2, 8);
        ASSERT_GT(index, 1);
        made.insert(index);
    }
    // 4200 distinct indexes show that no live record was handed out twice.
    EXPECT_EQ(made.size(), 4200u);
    EXPECT_EQ(pageRecordCount(), 8192);
    EXPECT_EQ(target(), screen);  // records never move when the table grows
    for (int32_t index : made) freePage(index);
    EXPECT_EQ(pendingError.load(), 0u);
}

TEST_F(ConsoleTest, PixelPageStartsBlackWithItsOwnPalette) {
    // With font 16, a 640 x 960 page gives 640 / 8 = 80 columns and 960 / 16 = 60 rows.
    const int32_t index = newPixelPage(640, 960, 16);
    const TextPage* p = pageRecord(index);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->isCellPage, 0);
    EXPECT_EQ(p->modeNumber, 13);
    EXPECT_EQ(p->unitBits, 8);
    EXPECT_EQ(p->valueMask, 0xFFu);
    EXPECT_EQ(p->windowBottom, 60);
    EXPECT_EQ(pageColumns(p), 80);
    EXPECT_EQ(pageRows(p), 60);
    EXPECT_TRUE(p->pageFlags & pageOwnsPalette);
    EXPECT_EQ(0, std::memcmp(p->palette, defaultPalette, sizeof(defaultPalette)));
    // A zero width is refused and yields index 0.
    EXPECT_EQ(newPixelPage(0, 10, 16), 0);
}

}  // namespace
