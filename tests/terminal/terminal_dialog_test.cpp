// SPDX-License-Identifier: GPL-2.0-or-later
// The error box in the terminal: its frame, title, text and buttons over the page, and the keys
// that answer it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "input/key_codes.h"
#include "input/key_events.h"
#include "platform/message_box.h"
#include "runtime/thread_flags.h"
#include "terminal/terminal_dialog.h"
#include "tests/support/within.h"

namespace {

// Cells hold a character byte and an attribute byte per cell, so cell (x, y) starts at (y * width
// + x) * 2; only the character bytes are gathered, as code page 437, which is why frame corners
// are compared through uint8_t.
std::string rowOf(const BoxPicture& box, int y) {
    std::string s;
    for (int x = 0; x < box.width; ++x) s += char(box.cells[(size_t(y) * box.width + x) * 2]);
    return s;
}

// Three text lines give an 8-row box: the title in the top frame row, the text on rows 1 to 3, the
// buttons on row 6 and the bottom frame on row 7.
TEST(TerminalBox, ErrorBoxShowsTitleTextAndButtons) {
    const char* text = "Line: 120 (in main module)\nSubscript out of range\nContinue?";
    BoxPicture box = layoutTerminalBox(text, "Unhandled Error #9", boxYesNo | boxSystemModal, 0, 80, 25);
    ASSERT_EQ(box.height, 8);
    EXPECT_LE(box.left + box.width, 80);
    EXPECT_NE(rowOf(box, 0).find(" Unhandled Error #9 "), std::string::npos);
    EXPECT_EQ(uint8_t(rowOf(box, 0)[0]), 201);
    EXPECT_EQ(uint8_t(rowOf(box, 7).back()), 188);
    EXPECT_NE(rowOf(box, 1).find("Line: 120 (in main module)"), std::string::npos);
    EXPECT_NE(rowOf(box, 2).find("Subscript out of range"), std::string::npos);
    EXPECT_NE(rowOf(box, 3).find("Continue?"), std::string::npos);
    std::string buttons = rowOf(box, 6);
    size_t yes = buttons.find("[ Yes ]"), no = buttons.find("[ No ]");
    ASSERT_NE(yes, std::string::npos);
    ASSERT_NE(no, std::string::npos);
    // The focused button stands out.
    EXPECT_NE(box.cells[(6 * box.width + yes) * 2 + 1], box.cells[(6 * box.width + no) * 2 + 1]);

    // Without boxYesNo the box has a single OK button, on its second-last row.
    BoxPicture ok = layoutTerminalBox("Division by zero", "Critical Error", boxSystemModal, 0, 80, 25);
    EXPECT_NE(rowOf(ok, ok.height - 2).find("[ OK ]"), std::string::npos);
    EXPECT_EQ(rowOf(ok, ok.height - 2).find("Yes"), std::string::npos);
}

// boxAnswerForKey returns an answer, or 0 while the box stays open, and may move the focus it is
// given; with two buttons Right from focus 1 wraps to 0, and a key held with Ctrl is not the plain
// letter.
TEST(TerminalBox, KeysAnswerAsInTheWindow) {
    struct Case {
        const char* name;
        TerminalKey key;
        int buttons, focusBefore, answer, focusAfter;
    };
    const Case cases[] = {
        {"Enter on Yes", {13, 0}, 2, 0, answerYes, 0},
        {"Enter on No", {13, 0}, 2, 1, answerNo, 1},
        {"Space on Yes", {' ', 0}, 2, 0, answerYes, 0},
        {"y", {'y', 0}, 2, 1, answerYes, 1},
        {"N", {'N', 0}, 2, 0, answerNo, 0},
        {"Esc", {27, 0}, 2, 0, answerNo, 0},
        {"Ctrl+C", {keyBreak, 0}, 2, 0, answerNo, 0},
        {"Tab moves", {9, 0}, 2, 0, 0, 1},
        {"Right moves round", {keyRight, 0}, 2, 1, 0, 0},
        {"other letters do nothing", {'x', 0}, 2, 0, 0, 0},
        {"Ctrl+Y is not Y", {'y', eventCtrl}, 2, 0, 0, 0},
        {"Enter on OK", {13, 0}, 1, 0, answerOk, 0},
        {"Esc on OK", {27, 0}, 1, 0, answerOk, 0},
        {"Y on OK does nothing", {'y', 0}, 1, 0, 0, 0},
    };
    // Each case starts from its own focus, so one case's move cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int focus = c.focusBefore;
        EXPECT_EQ(boxAnswerForKey(c.key, c.buttons, &focus), c.answer);
        EXPECT_EQ(focus, c.focusAfter);
    }
}

}  // namespace

namespace {

// A box sleeps until its answer comes; the exit sequence's wake-up (not a poll of the flag)
// ends its wait with the fallback answer, so the box never holds the exit.
TEST(TerminalBox, TheExitWakesAWaitingBoxWithItsFallbackAnswer) {
    // Clears exitAcknowledged, which another test may have left set and which would end the wait
    // at once.
    resetThreadFlags();
    terminalBoxRedraw = nullptr;
    terminalBoxLeaveScreen = nullptr;
    auto answer = std::make_shared<std::atomic<int>>(0);
    // The thread is detached and the answer is kept in a shared_ptr, so the store stays valid even
    // if the box answers after this test returns.
    std::thread([answer] { answer->store(showTerminalMessageBox(0, "Continue?", "Unhandled Error #9", boxYesNo)); })
        .detach();
    // overlayTerminalBox is true once a box is on show; a blank scratch page is enough to ask.
    ASSERT_TRUE(within(10000, [] {
        uint8_t cells[80 * 25 * 2] = {};
        return overlayTerminalBox(cells, 80, 25);
    })) << "the box is not on show";
    EXPECT_EQ(answer->load(), 0);
    // Setting the flag alone does not end the wait; the wake-up does, and a Yes/No box falls back
    // to answerNo.
    exitAcknowledged.store(1);
    wakeTerminalBoxes();
    EXPECT_TRUE(within(10000, [&] { return answer->load() == answerNo; }));
    resetThreadFlags();
}

}  // namespace
