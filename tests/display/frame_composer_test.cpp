// SPDX-License-Identifier: GPL-2.0-or-later
// Frame composition from the 80 x 25 start-up screen: each case is a script of page changes and
// composition turns, then the cells, pixels, cursor, alerts and handshake words it must leave.
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "compose_fixture.h"
#include "console/builtin_fonts.h"

namespace {

enum class Op {
    put,             // cell a,b (column, row) := character c, attribute d
    counter,         // frameCounter := a (bit 3 is the blink and cursor phase)
    cursor,          // cursor at row a, column b, shown, with the held line break c
    nudgePalette,    // palette entry a changes slightly
    spoilPrevious,   // the newest frame's first pixel := marker
    freeAllSlots,    // the previous frame is gone
    occupyAllSlots,  // every slot is on the display
    askModeSwitch,   // modeSwitchState := 1
    endModeSwitch,   // modeSwitchState := 0
    mode80x50,       // the page is remade as 80 x 50 with font 8
    autoDisplay,     // autoDisplay := a
    compose,         // one turn that makes a frame
    composeNone,     // one turn that makes no frame but ends its step
    composeSkipped,  // one turn that makes no frame and ends no step
};

struct Step {
    Op op;
    int a = 0, b = 0, c = 0, d = 0;
};

constexpr uint32_t marker = 0xFF123456;
constexpr uint32_t black = 0xFF000000;

// A cell of the newest frame: its glyph in palette colours fore on back, and, when
// cursorLine >= 0, that glyph row painted in the fore colour.
struct ShownCell {
    int column, row;
    uint8_t character;
    int fore, back;
    int cursorLine = -1;
};

struct ScriptCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<ShownCell> cells = {};
    std::vector<std::pair<int, uint32_t>> pixels = {};  // pixel index -> value
    std::optional<uint32_t> everyPixel = {};
    std::optional<std::pair<int, int>> onlyCursorCell = {};  // column, row: the one cell with row 14 painted
    std::vector<std::string> alerts = {};
    int readySlots = -1;
    int modeSwitchAfter = 0;
    int autoDisplayAfter = 1;
    int frame = 1;  // 1: the newest frame is checked; 0: there is none at all; -1: not looked at
    int width = 640, height = 400;
    // The pixel rows the newest frame changed from the frame it was drawn on, and whether it was
    // drawn on one (a copy) rather than in full.
    std::optional<std::pair<int, int>> changedRows = {};
    bool drawnOnACopy = false;
};

class FrameComposer : public ComposeTest, public ::testing::WithParamInterface<ScriptCase> {
protected:
    // Runs one step; a turn that does not do what the step says fails the test.
    static void run(const Step& s) {
        TextPage* p = page();
        switch (s.op) {
        case Op::put: putCell(s.a, s.b, uint8_t(s.c), uint8_t(s.d)); break;
        case Op::counter: frameCounter = s.a; break;
        case Op::cursor:
            pageStore(p->cursorRow, s.a);
            pageStore(p->cursorColumn, s.b);
            pageStore(p->pendingWrap, s.c);
            pageStore(p->cursorShown, 1);
            break;
        case Op::nudgePalette: p->palette[s.a] ^= 0x00010101; break;
        case Op::spoilPrevious: {
            FrameSlot* f = newestFinishedFrame();
            ASSERT_NE(f, nullptr);
            f->pixels[0] = marker;
            break;
        }
        case Op::freeAllSlots:
            for (FrameSlot& slot : frameRing) slot.state = slotFree;
            break;
        case Op::occupyAllSlots:
            for (FrameSlot& slot : frameRing) slot.state = slotOnDisplay;
            break;
        case Op::askModeSwitch: modeSwitchState = 1; break;
        case Op::endModeSwitch: modeSwitchState = 0; break;
        case Op::mode80x50: setTextMode(80, 50, 8); break;
        case Op::autoDisplay: autoDisplay = s.a; break;
        case Op::compose: {
            FrameSlot* f = compose();
            ASSERT_NE(f, nullptr) << "the turn made no frame";
            EXPECT_EQ(f->state.load(), slotReady);
            EXPECT_EQ(latestStepSerial.load(), f->serial.load());
            break;
        }
        case Op::composeNone: {
            const int64_t step = latestStepSerial.load();
            EXPECT_EQ(compose(), nullptr) << "the turn made a frame";
            EXPECT_GT(latestStepSerial.load(), step);
            break;
        }
        case Op::composeSkipped: {
            const int64_t step = latestStepSerial.load();
            EXPECT_EQ(compose(), nullptr) << "the turn made a frame";
            EXPECT_EQ(latestStepSerial.load(), step);
            break;
        }
        }
    }

    // Every pixel of a cell in the page's font: the glyph in fore on back, the cursor line in fore.
    static void expectCell(const FrameSlot* f, const ShownCell& c) {
        const BuiltinFont* font = builtinFont(page()->fontNumber);
        ASSERT_NE(font, nullptr);
        const uint32_t fore = colour(c.fore), back = colour(c.back);
        int wrong = 0;
        for (int r = 0; r < font->height; ++r)
            for (int k = 0; k < font->width; ++k) {
                const int sourceColumn = font->doubled ? k / 2 : k;
                bool set = font->table[c.character * font->bytesPerGlyph + font->firstByte + r * 8 + sourceColumn] != 0;
                uint32_t want = (set || r == c.cursorLine) ? fore : back;
                wrong += pixel(f, (c.column - 1) * font->width + k, (c.row - 1) * font->height + r) != want;
            }
        EXPECT_EQ(wrong, 0) << "cell " << c.column << "," << c.row;
    }
};

TEST_P(FrameComposer, Script) {
    const ScriptCase& c = GetParam();
    for (const Step& s : c.steps) {
        ASSERT_NO_FATAL_FAILURE(run(s));
    }
    FrameSlot* f = newestFinishedFrame();
    if (c.frame == 0) {
        EXPECT_EQ(f, nullptr);
    } else if (c.frame == 1) {
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->width, c.width);
        ASSERT_EQ(f->height, c.height);
        for (const ShownCell& cell : c.cells) expectCell(f, cell);
        for (const auto& [index, value] : c.pixels) EXPECT_EQ(f->pixels[index], value) << "pixel " << index;
        if (c.everyPixel) {
            int other = 0;
            for (int i = 0; i < f->width * f->height; ++i) other += f->pixels[i] != *c.everyPixel;
            EXPECT_EQ(other, 0);
        }
        if (c.changedRows) {
            EXPECT_EQ(f->changedTop, c.changedRows->first);
            EXPECT_EQ(f->changedBottom, c.changedRows->second);
            EXPECT_EQ(f->baseSerial != 0, c.drawnOnACopy);
            if (c.drawnOnACopy) {
                EXPECT_EQ(f->baseSerial, f->serial.load() - 1);
            }
        }
        if (c.onlyCursorCell) {
            int painted = 0, atExpected = 0;
            for (int row = 1; row <= 25; ++row)
                for (int column = 1; column <= 80; ++column)
                    if (pixel(f, (column - 1) * 8, (row - 1) * 16 + 14) != colour(0)) {
                        ++painted;
                        atExpected += column == c.onlyCursorCell->first && row == c.onlyCursorCell->second;
                    }
            EXPECT_EQ(painted, 1);
            EXPECT_EQ(atExpected, 1);
        }
    }
    EXPECT_EQ(capturedBoxes, c.alerts);
    if (c.readySlots >= 0) {
        int ready = 0;
        for (FrameSlot& slot : frameRing) ready += slot.state.load() == slotReady;
        EXPECT_EQ(ready, c.readySlots);
    }
    EXPECT_EQ(modeSwitchState.load(), c.modeSwitchAfter);
    EXPECT_EQ(autoDisplay.load(), c.autoDisplayAfter);
}

const char* const noPreviousFrame = "Alert: Text Screen Update: Failed to locate previous frame's data for comparison";
const char* const noSlot = "Alert: Software frame buffer: Failed to find available frame";

// Test names and failure messages show the case by its name.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

const ScriptCase scriptCases[] = {
    {"the first frame of the blank screen is whole and black", {{Op::compose}}, {}, {}, black,
     {}, {}, -1, 0, 1, 1, 640, 400, std::pair{0, 399}, false},
    {"a frame drawn on a copy tells the rows it changed",
     {{Op::compose}, {Op::put, 10, 5, 'A', 0x1E}, {Op::put, 70, 7, 'B', 0x1E}, {Op::compose}},
     {{10, 5, 'A', 14, 1}, {70, 7, 'B', 14, 1}}, {}, {}, {}, {}, -1, 0, 1, 1, 640, 400, std::pair{64, 111}, true},
    // The step's slot goes back to free: only the first frame and the one with 'A' wait.
    {"an unchanged page makes no frame but ends its step",
     {{Op::compose}, {Op::put, 10, 5, 'A', 0x1E}, {Op::compose}, {Op::put, 10, 5, 'A', 0x1E}, {Op::composeNone}},
     {{10, 5, 'A', 14, 1}}, {}, {}, {}, {}, 2},
    // Spoiling the previous frame's pixels shows whether a turn copied it or drew everything.
    {"a cell change redraws that cell on a copy of the previous frame",
     {{Op::compose}, {Op::spoilPrevious}, {Op::put, 40, 12, 'B', 0x07}, {Op::compose}},
     {{40, 12, 'B', 7, 0}}, {{0, marker}}},
    {"a palette change redraws every cell",
     {{Op::compose}, {Op::put, 40, 12, 'B', 0x07}, {Op::compose}, {Op::spoilPrevious}, {Op::nudgePalette, 200},
      {Op::compose}},
     {{40, 12, 'B', 7, 0}}, {{0, black}}},
    {"a blinking cell shows its glyph in the first eight turns",
     {{Op::put, 3, 3, 'X', 0x9F}, {Op::counter, 0}, {Op::compose}, {Op::counter, 7}, {Op::composeNone}},
     {{3, 3, 'X', 15, 1}}},
    {"a blinking cell hides its glyph from the eighth turn",
     {{Op::put, 3, 3, 'X', 0x9F}, {Op::counter, 0}, {Op::compose}, {Op::counter, 8}, {Op::compose}},
     {{3, 3, 'X', 1, 1}}},
    {"a blinking cell stays hidden through the fifteenth turn",
     {{Op::put, 3, 3, 'X', 0x9F}, {Op::counter, 8}, {Op::compose}, {Op::counter, 15}, {Op::composeNone}},
     {{3, 3, 'X', 1, 1}}},
    {"a blinking cell shows again at the sixteenth turn",
     {{Op::put, 3, 3, 'X', 0x9F}, {Op::counter, 8}, {Op::compose}, {Op::counter, 16}, {Op::compose}},
     {{3, 3, 'X', 15, 1}}},
    // The default cursor is row 14 of its cell, in the cell's foreground colour, in the visible
    // phase only; every phase change makes a frame.
    {"the cursor line is painted in the visible phase",
     {{Op::put, 20, 10, ' ', 0x2E}, {Op::cursor, 10, 20}, {Op::counter, 8}, {Op::compose}},
     {{20, 10, ' ', 14, 2, 14}}},
    {"the cursor line is gone in the hidden phase",
     {{Op::put, 20, 10, ' ', 0x2E}, {Op::cursor, 10, 20}, {Op::counter, 8}, {Op::compose}, {Op::counter, 0},
      {Op::compose}},
     {{20, 10, ' ', 14, 2}}},
    {"the cursor line comes back with the next visible phase",
     {{Op::put, 20, 10, ' ', 0x2E}, {Op::cursor, 10, 20}, {Op::counter, 8}, {Op::compose}, {Op::counter, 0},
      {Op::compose}, {Op::counter, 24}, {Op::compose}},
     {{20, 10, ' ', 14, 2, 14}}},
    // Where the cursor is drawn after a held line break: 1 keeps it in the last column, 2 moves
    // it to column 1 of the next row, except on the last row.
    {"cursor without a held break", {{Op::cursor, 5, 80, 0}, {Op::counter, 8}, {Op::compose}},
     {}, {}, {}, std::pair{80, 5}},
    {"cursor with a held break", {{Op::cursor, 5, 80, 1}, {Op::counter, 8}, {Op::compose}},
     {}, {}, {}, std::pair{80, 5}},
    {"cursor drawn on the next line", {{Op::cursor, 5, 80, 2}, {Op::counter, 8}, {Op::compose}},
     {}, {}, {}, std::pair{1, 6}},
    {"cursor drawn on the next line, the last one", {{Op::cursor, 24, 80, 2}, {Op::counter, 8}, {Op::compose}},
     {}, {}, {}, std::pair{1, 25}},
    {"cursor on the last row stays there", {{Op::cursor, 25, 80, 2}, {Op::counter, 8}, {Op::compose}},
     {}, {}, {}, std::pair{80, 25}},
    // A turn whose redrawn cells come out pixel for pixel as they were makes no frame, and the
    // turns after it still start from the cells it saw.
    {"a blink turn with nothing blinking and the cursor hidden makes no frame",
     {{Op::compose}, {Op::counter, 8}, {Op::composeNone}, {Op::counter, 16}, {Op::composeNone}},
     {}, {}, black, {}, {}, 1},
    {"a character drawn like the one it replaces makes no frame",
     {{Op::compose}, {Op::put, 10, 5, 0, 0x07}, {Op::composeNone}, {Op::spoilPrevious}, {Op::put, 10, 5, 'A', 0x07},
      {Op::compose}},
     {{10, 5, 'A', 7, 0}}, {{0, marker}}},
    {"the cursor moved in its hidden phase makes no frame, and shows in the next visible one",
     {{Op::compose}, {Op::cursor, 10, 20}, {Op::composeNone}, {Op::counter, 8}, {Op::compose}},
     {}, {}, {}, std::pair{20, 10}},
    {"a missing previous frame is alerted and the frame drawn in full",
     {{Op::compose}, {Op::freeAllSlots}, {Op::put, 1, 1, 'Q', 0x07}, {Op::compose}},
     {{1, 1, 'Q', 7, 0}, {80, 25, ' ', 7, 0}}, {}, {}, {}, {noPreviousFrame}},
    {"no slot to be had is alerted and the step skipped", {{Op::occupyAllSlots}, {Op::composeSkipped}},
     {}, {}, {}, {}, {noSlot}, -1, 0, 1, -1},
    {"a mode-switch request is answered and nothing composed", {{Op::askModeSwitch}, {Op::composeSkipped}},
     {}, {}, {}, {}, {}, -1, 2, 1, 0},
    {"after the mode switch the next turn composes",
     {{Op::askModeSwitch}, {Op::composeSkipped}, {Op::endModeSwitch}, {Op::compose}}, {}, {}, black},
    {"an autoDisplay of -1 falls back to 0", {{Op::autoDisplay, -1}, {Op::compose}}, {}, {}, {}, {}, {}, -1, 0, 0},
    {"an autoDisplay of 1 stays", {{Op::autoDisplay, 1}, {Op::compose}}, {}, {}, {}, {}, {}, -1, 0, 1},
    {"a page remade in another size is composed in full at its size",
     {{Op::compose}, {Op::mode80x50}, {Op::compose}, {Op::put, 2, 50, 'A', 0x0F}, {Op::compose}},
     {{2, 50, 'A', 15, 0}, {1, 1, ' ', 7, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Scripts, FrameComposer, ::testing::ValuesIn(scriptCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                             std::string n;
                             for (const char* s = info.param.name; *s; ++s)
                                 n += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
                             return n + "_" + std::to_string(info.index);
                         });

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

}  // namespace
