// SPDX-License-Identifier: GPL-2.0-or-later
// The X11 message box on a private Xvfb, answered with the keys and the mouse as a user would.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>

#include "console/glyph_tables.h"
#include "e2e_harness.h"
#include "platform/message_box.h"
#include "display/x11_message_box.h"

namespace {

class X11MessageBox : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!xServerAvailable() || !startXServer(&server)) return;
        setenv("DISPLAY", server.display.c_str(), 1);
        installed = installX11MessageBoxes(glyphs16);
    }
    static void TearDownTestSuite() {
        setMessageBoxHandler(nullptr);
        stopXServer(&server);
    }
    void SetUp() override { ASSERT_TRUE(installed) << "no X server could be started (Debian package xvfb)"; }

    // Shows a box on another thread, waits until it has the keyboard focus, drives it with the
    // xdotool command (BOX stands for its window id; "close" sends the close request), and returns the answer (0 when the box did not answer in time).
    static int answerWith(const char* title, uint32_t style, const std::string& drive) {
        auto answer = std::async(std::launch::async, [&] {
            return showMessageBox(0, "Line: 7 (in main module)\nOverflow\nContinue?", title, style);
        });
        unsigned long box = waitForWindow(server, title, 5000);
        if (!box) return closeUnanswered(answer, title);
        waitUntil(3000, [&] {
            return std::strtoul(runOnDisplay(server, "xdotool getwindowfocus 2>/dev/null").c_str(), nullptr, 10) == box;
        });
        if (drive == "close") {
            sendCloseRequest(server, box);  // what a window manager's close button sends
        } else {
            std::string command = drive;
            for (size_t at; (at = command.find("BOX")) != std::string::npos;)
                command.replace(at, 3, std::to_string(box));
            runOnDisplay(server, command + " >/dev/null 2>&1");
        }
        if (answer.wait_for(std::chrono::milliseconds(scaledTimeoutMs(5000))) != std::future_status::ready)
            return closeUnanswered(answer, title);
        return answer.get();
    }

    // A box that did not answer in time: closed with the close request until its thread returns,
    // so that the future's destructor does not wait forever; 0 for the failed answer.
    static int closeUnanswered(std::future<int>& answer, const char* title) {
        const bool ended = waitUntil(10000, [&] {
            if (unsigned long box = waitForWindow(server, title, 0)) sendCloseRequest(server, box);
            return answer.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready;
        });
        if (!ended) {
            ADD_FAILURE() << "the box '" << title << "' cannot be closed; ending the test process";
            std::fflush(stdout);
            _exit(1);
        }
        answer.get();
        return 0;
    }

    static inline XServer server;
    static inline bool installed = false;
};

TEST_F(X11MessageBox, KeysAndClicksGiveTheAnswersPeopleExpect) {
    const MessageBoxLayout yesNo = layoutMessageBox("Line: 7 (in main module)\nOverflow\nContinue?", boxYesNo);
    auto clickOn = [](const BoxButton& b) {
        return "xdotool mousemove --window BOX --sync " + std::to_string(b.x + b.width / 2) + " " +
               std::to_string(b.y + b.height / 2) + " click 1";
    };
    struct Case {
        const char* title;
        uint32_t style;
        std::string drive;
        int answer;
    } cases[] = {
        {"Enter gives the default Yes", boxYesNo | boxSystemModal, "xdotool key Return", answerYes},
        {"Tab then Enter gives No", boxYesNo, "xdotool key Tab Return", answerNo},
        {"Y gives Yes", boxYesNo, "xdotool key y", answerYes},
        {"N gives No", boxYesNo, "xdotool key n", answerNo},
        {"Escape gives No", boxYesNo, "xdotool key Escape", answerNo},
        {"Click on No", boxYesNo, clickOn(yesNo.buttons[1]), answerNo},
        {"Click on Yes", boxYesNo, clickOn(yesNo.buttons[0]), answerYes},
        {"Enter on an OK box", boxOk, "xdotool key Return", answerOk},
        {"Escape on an OK box", boxOk, "xdotool key Escape", answerOk},
        {"Close button gives No", boxYesNo, "close", answerNo},
        {"Close button on an OK box", boxOk, "close", answerOk},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answerWith(c.title, c.style, c.drive), c.answer) << c.title;
    }
}

// The box draws its text in the VGA font where its layout says, one line under the other.
TEST_F(X11MessageBox, TextIsDrawnInTheVgaFont) {
    auto answer = std::async(std::launch::async, [] {
        return showMessageBox(0, "Line: 12 (in main module)\nSubscript out of range\nContinue?",
                              "Unhandled Error #9", boxYesNo | boxSystemModal);
    });
    unsigned long box = waitForWindow(server, "Unhandled Error #9", 5000);
    if (!box) {
        ADD_FAILURE() << "no box";
        closeUnanswered(answer, "Unhandled Error #9");
        return;
    }
    const MessageBoxLayout l = layoutMessageBox("Line: 12 (in main module)\nSubscript out of range\nContinue?", boxYesNo);
    std::vector<ScreenCell> cells;  // cellText reads missing cells as '?': a failed wait cannot crash
    EXPECT_TRUE(waitUntil(3000, [&] {
        Image shot;
        if (!screenshot(server, box, &shot)) return false;
        cells = readCells(shot, l.textX, l.textY, 25, 3);
        return cellText(cells, 25, 0) == "Line: 12 (in main module)";
    }));
    EXPECT_EQ(cellText(cells, 25, 1).substr(0, 22), "Subscript out of range");
    EXPECT_EQ(cellText(cells, 25, 2).substr(0, 9), "Continue?");
    runOnDisplay(server, "xdotool key Return");
    if (answer.wait_for(std::chrono::milliseconds(scaledTimeoutMs(5000))) != std::future_status::ready) {
        ADD_FAILURE() << "Enter did not answer the box";
        closeUnanswered(answer, "Unhandled Error #9");
        return;
    }
    EXPECT_EQ(answer.get(), answerYes);
}

}  // namespace
