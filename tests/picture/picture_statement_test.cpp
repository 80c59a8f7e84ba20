// SPDX-License-Identifier: GPL-2.0-or-later
// The formatting statement: several values with one picture printed with a line end; on an
// error the text so far printed without one and the error left pending. Runs on the real text
// page and string store.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "console/picture_format.h"
#include "console/text_output.h"
#include "console/text_page.h"
#include "runtime/rt_string.h"
#include "runtime/run_errors.h"
#include "runtime/thread_flags.h"

namespace {

// Wraps a C string as a read-only RtString that points at the caller's bytes without copying them,
// so the text must outlive the result; the const_cast is needed only because the text field is
// non-const.
RtString literalOf(const char* text) {
    RtString s{};
    s.text = reinterpret_cast<uint8_t*>(const_cast<char*>(text));
    s.length = static_cast<int32_t>(std::strlen(text));
    s.isReadOnly = 1;
    return s;
}

// Reads 1-based row `row` from every second byte of the target page's cells. For example, row 20,
// column 1 at width 80 is index (19*80+0)*2 = 3040. Trailing spaces are cut, and a blank row gives
// "" because npos+1 wraps to 0.
std::string rowText(int row) {
    const TextPage* p = target();
    std::string s;
    for (int c = 1; c <= p->width; ++c) s += static_cast<char>(p->cells[((row - 1) * p->width + (c - 1)) * 2]);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Global so that the plain function recordPrint can fill it; it is cleared in SetUp and before
// each table case.
std::vector<std::pair<std::string, bool>> printed;

// Stands in for the output routine: it copies exactly `length` bytes, since the text has no
// terminator, and keeps the line-end flag so the whole call sequence can be compared.
void recordPrint(const RtString* text, bool endLine) {
    printed.emplace_back(std::string(reinterpret_cast<const char*>(text->text), static_cast<size_t>(text->length)),
                         endLine);
}

class PictureStatement : public ::testing::Test {
protected:
    // The page table and text mode must be set before any test reads target().
    void SetUp() override {
        resetThreadFlags();
        pendingError.store(0);
        printed.clear();
        initPageTable();
        setTextMode(80, 25, 16);
        resetStringStore();
    }
    void TearDown() override { pendingError.store(0); }
};

// Five values at 12 picture characters each fill columns 3 to 62 of row 20. The line end then puts
// the cursor at row 21, column 1.
TEST_F(PictureStatement, PrintsTheReportLineWithALineEnd) {
    RtString picture = literalOf(": #####.##  ");
    const float values[] = {12.0f, 238.84f, 385.39f, 8.69f, 632.92f};
    moveCursor(20, 3, 0, 0, 0, 3);
    printPictureStatement(&picture, values, 5);
    EXPECT_EQ(pendingError.load(), 0u);
    EXPECT_EQ(rowText(20), "  :    12.00  :   238.84  :   385.39  :     8.69  :   632.92");
    EXPECT_EQ(target()->cursorRow, 21);
    EXPECT_EQ(target()->cursorColumn, 1);
}

// The first value prints " 1 " in columns 10 to 12 and the second meets the & field. The partial
// text stays, and the cursor stays at column 13 on the same row.
TEST_F(PictureStatement, ErrorPrintsTheTextSoFarWithoutALineEnd) {
    RtString picture = literalOf("## & ##");
    const float values[] = {1.0f, 2.0f, 3.0f};
    moveCursor(5, 10, 0, 0, 0, 3);
    printPictureStatement(&picture, values, 3);
    EXPECT_EQ(pendingError.load(), 13u);  // the second value met the string field
    EXPECT_EQ(rowText(5), "          1");
    EXPECT_EQ(target()->cursorRow, 5);   // no line end
    EXPECT_EQ(target()->cursorColumn, 13);
    EXPECT_EQ(pendingEvent.load(), 1);
}

struct StatementCase {
    const char* picture;
    std::vector<float> values;
    std::vector<std::pair<std::string, bool>> prints;
    uint32_t error;
};

// The picture restarts for each value, and the literal text up to the next field follows the last
// value: " 1" + " " + " 2" + " 3" + " " gives " 1  2 3 ". No values gives an empty line. Infinity,
// or a picture without a field, stops with error 5 and no line end.
const StatementCase statementCases[] = {
    {" ##", {7.0f}, {{"  7", true}}, 0},
    {"## ##", {1.0f, 2.0f, 3.0f}, {{" 1  2 3 ", true}}, 0},
    {"##", {}, {{"", true}}, 0},
    {"##", {1.0f, std::numeric_limits<float>::infinity(), 3.0f}, {{" 1", false}}, 5},
    {"abc", {1.0f}, {{"abc", false}}, 5},
};

TEST_F(PictureStatement, PrintCalls) {
    for (const StatementCase& c : statementCases) {
        printed.clear();
        pendingError.store(0);
        RtString picture = literalOf(c.picture);
        printPictureStatement(&picture, c.values.data(), static_cast<int32_t>(c.values.size()), recordPrint);
        EXPECT_EQ(printed, c.prints) << c.picture;
        EXPECT_EQ(pendingError.load(), c.error) << c.picture;
    }
}

// With error 9 already pending, the statement prints nothing and keeps 9 rather than overwriting
// it.
TEST_F(PictureStatement, DoesNothingWhileAnErrorIsPending) {
    raiseError(9);
    RtString picture = literalOf("##");
    const float value = 1.0f;
    printPictureStatement(&picture, &value, 1, recordPrint);
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(pendingError.load(), 9u);
}

std::string contents(const RtString* s) {
    return std::string(reinterpret_cast<const char*>(s->text), static_cast<size_t>(s->length));
}

// formatSingle returns the picture position after the value's trailing literal text. 1.25 under
// "##.#" appends " 1.3 " and returns 5, the start of the second field. -2 then fills that field,
// reaches the picture's end and returns 0. NaN sets error 5 and appends nothing, and "x&" appends
// "x" before failing with 13.
TEST_F(PictureStatement, FormatSingleAppendsToAStringVariable) {
    RtString* out = assignString(newString(0, false), stringFromTerminated("ab"));
    RtString picture = literalOf("##.# ##");
    EXPECT_EQ(formatSingle(&picture, 1.25f, 0, out), 5);
    EXPECT_EQ(contents(out), "ab 1.3 ");
    EXPECT_EQ(formatSingle(&picture, -2.0f, 5, out), 0);
    EXPECT_EQ(contents(out), "ab 1.3 -2");
    EXPECT_EQ(pendingError.load(), 0u);

    EXPECT_EQ(formatSingle(&picture, std::numeric_limits<float>::quiet_NaN(), 0, out), 0);
    EXPECT_EQ(pendingError.load(), 5u);
    EXPECT_EQ(contents(out), "ab 1.3 -2");  // unchanged
    EXPECT_EQ(formatSingle(&picture, 1.0f, 0, out), 0);  // pending: nothing done
    EXPECT_EQ(contents(out), "ab 1.3 -2");

    pendingError.store(0);
    RtString mismatch = literalOf("x&");
    EXPECT_EQ(formatSingle(&mismatch, 1.0f, 0, out), 0);
    EXPECT_EQ(pendingError.load(), 13u);
    EXPECT_EQ(contents(out), "ab 1.3 -2x");  // as far as it got
}

}  // namespace
