// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

#include "platform/message_box.h"
#include "display/x11_message_box.h"

namespace {

// The empty text still counts as one line. A Yes/No style gives two buttons with Yes first, and
// boxSystemModal changes neither count.
TEST(MessageBoxLayout, TextLinesAndButtonsFitWithoutOverlap) {
    struct Case {
        const char* text;
        uint32_t style;
        int lines;
        int buttons;
        int firstAnswer;
    } cases[] = {
        {"Line: 42 (in main module)\nSubscript out of range\nContinue?", boxYesNo | boxSystemModal, 3, 2, answerYes},
        {"Division by zero", boxSystemModal, 1, 1, answerOk},
        {"", boxOk, 1, 1, answerOk},
        {"a very long line of text that is much wider than the buttons of the box are", boxOk, 1, 1, answerOk},
    };
    for (const Case& c : cases) {
        MessageBoxLayout l = layoutMessageBox(c.text, c.style);
        EXPECT_EQ(l.lineCount, c.lines) << c.text;
        ASSERT_EQ(l.buttonCount, c.buttons) << c.text;
        EXPECT_EQ(l.buttons[0].answer, c.firstAnswer);
        // Text takes 16 pixels per line, so every button must start below textY + 16 × lineCount.
        // The width must hold the longest line at 8 pixels a character, plus textX of margin on
        // both sides.
        const int textBottom = l.textY + 16 * l.lineCount;
        size_t longest = 0, run = 0;
        // The scan ends a line at a newline or at the terminating zero, so the last line is
        // measured too.
        for (const char* q = c.text;; ++q) {
            if (*q == '\n' || *q == 0) longest = std::max(longest, run), run = 0;
            else ++run;
            if (*q == 0) break;
        }
        EXPECT_GE(l.width, l.textX * 2 + int(longest) * 8) << c.text;
        for (int b = 0; b < l.buttonCount; ++b) {
            const BoxButton& bt = l.buttons[b];
            EXPECT_GE(bt.y, textBottom) << c.text;
            EXPECT_LE(bt.y + bt.height, l.height) << c.text;
            EXPECT_GE(bt.x, 0);
            EXPECT_LE(bt.x + bt.width, l.width);
        }
        // Two buttons must sit left to right without overlapping, with No second.
        if (l.buttonCount == 2) {
            EXPECT_LE(l.buttons[0].x + l.buttons[0].width, l.buttons[1].x);
            EXPECT_EQ(l.buttons[1].answer, answerNo);
        }
    }
}

}  // namespace
