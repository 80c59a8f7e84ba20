// SPDX-License-Identifier: GPL-2.0-or-later
// A fresh 80 x 25 text screen and a fresh composer for each test, written to cell by cell as
// the program thread would, with the message boxes captured instead of shown.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/glyph_tables.h"
#include "console/text_page.h"
#include "display/frame_composer.h"
#include "display/frame_ring.h"
#include "platform/message_box.h"
#include "runtime/run_errors.h"
#include "runtime/thread_flags.h"

inline std::vector<std::string> capturedBoxes;

inline int captureBox(unsigned long, const char* text, const char* title, uint32_t) {
    capturedBoxes.push_back(std::string(title) + ": " + text);
    return answerOk;
}

class ComposeTest : public ::testing::Test {
protected:
    void SetUp() override {
        capturedBoxes.clear();
        setMessageBoxHandler(captureBox);
        pendingError = 0;
        resetThreadFlags();
        initPageTable();
        setTextMode(80, 25, 16);
        resetFrameComposition();
        frameCounter = 0;
    }
    void TearDown() override { setMessageBoxHandler(nullptr); }

    static TextPage* page() { return pageRecord(shownPage); }
    static void putCell(int column, int row, uint8_t ch, uint8_t attribute) {
        TextPage* p = page();
        storeCell(p->cells, uint32_t((row - 1) * p->width + (column - 1)), cellValue(ch, attribute));
    }
    // One composition turn; the frame it produced, or nullptr when it produced none.
    static FrameSlot* compose() {
        int64_t before = newestSerial();
        composeFrame();
        FrameSlot* newest = newestFinishedFrame();
        return newest && newest->serial.load() > before ? newest : nullptr;
    }
    static int64_t newestSerial() {
        FrameSlot* s = newestFinishedFrame();
        return s ? s->serial.load() : 0;
    }
    static uint32_t pixel(const FrameSlot* f, int x, int y) { return f->pixels[size_t(y) * f->width + x]; }
    static uint32_t colour(int index) { return page()->palette[index]; }
    // Every pixel of a cell as the glyph draws it in the two colours.
    static bool cellShows(const FrameSlot* f, int column, int row, uint8_t ch, uint32_t fore, uint32_t back) {
        for (int r = 0; r < 16; ++r)
            for (int k = 0; k < 8; ++k) {
                uint32_t want = glyphs16[ch * 128 + r * 8 + k] ? fore : back;
                if (pixel(f, (column - 1) * 8 + k, (row - 1) * 16 + r) != want) return false;
            }
        return true;
    }
};
