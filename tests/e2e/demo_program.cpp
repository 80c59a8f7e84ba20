// SPDX-License-Identifier: GPL-2.0-or-later
// The demo program of the end-to-end tests: starts like the calculator (startProgram) and
// draws the known page, then idles at statement checks. With the argument "error9" it raises
// error 9 after drawing and prints "CONTINUED" on row 23 when the dialog lets it go on; with
// "cursor" it shows the blinking cursor at row demoCursorRow, column demoCursorColumn.
#include <chrono>
#include <cstring>
#include <thread>

#include "console/text_output.h"
#include "console/text_page.h"
#include "demo_page.h"
#include "program/program_start.h"
#include "runtime/program_frame.h"
#include "runtime/rt_string.h"
#include "runtime/run_errors.h"

namespace {

bool raiseNine = false;
bool showCursor = false;

void print(const std::string& text) {
    printText(stringFromLiteral(text.data(), int32_t(text.size())), false);
    releaseTemporaries(0, 0);
}

void drawDemoPage() {
    setColors(demoScreenFore, demoScreenBack, 0, 3);
    clearPage(0, 0, 0);
    for (const DemoText& t : demoPage()) {
        setColors(uint32_t(t.fore), uint32_t(t.back), 0, 3);
        moveCursor(t.row, t.column, 0, 0, 0, 3);
        print(t.text);
    }
    moveCursor(0, 0, 0, 0, 0, 4);  // cursor hidden
}

void demoMain() {
    int line = 1;
    drawDemoPage();
    afterStatement(line++);
    if (showCursor) {
        moveCursor(demoCursorRow, demoCursorColumn, 1, 0, 0, 7);
        afterStatement(line++);
    }
    if (raiseNine) {
        // The dialog is to be owned by the window: wait until the window exists.
        while (messageBoxOwner.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        raiseError(9);
        afterStatement(demoErrorLine);
        setColors(15, 2, 0, 3);
        moveCursor(23, 20, 0, 0, 0, 3);
        print("CONTINUED");
        afterStatement(demoErrorLine + 1);
    }
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        afterStatement(100);
    }
}

}  // namespace

int main(int argc, char** argv) {
    raiseNine = argc > 1 && std::strcmp(argv[1], "error9") == 0;
    showCursor = argc > 1 && std::strcmp(argv[1], "cursor") == 0;
    startProgram(argc, argv, demoMain);
}
