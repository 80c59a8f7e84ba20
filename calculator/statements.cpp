// SPDX-License-Identifier: GPL-2.0-or-later
#include "calculator/statements.h"

#include <atomic>

#include "console/picture_format.h"
#include "console/text_output.h"
#include "printer/printer_page.h"
#include "runtime/program_frame.h"

// The level endStatement hands to releaseTemporaries after every statement; it starts at 1.
uint32_t routineTempLevel = 1;

namespace {
// Set from any thread while the program runs; the program thread reads it at every statement.
std::atomic<void (*)(int32_t)> statementObserver{nullptr};
}  // namespace

void setStatementObserver(void (*observer)(int32_t line)) {
    statementObserver.store(observer, std::memory_order_release);
}

// The steps run in a fixed order: the statement's temporaries are released first, then the
// observer, if any, gets the line, then afterStatement runs with the same line.
void endStatement(int32_t line) {
    releaseTemporaries(routineTempLevel, 0);
    // The acquire load pairs with the release store in setStatementObserver, so an observer set
    // from another thread is seen whole.
    if (auto observer = statementObserver.load(std::memory_order_acquire)) observer(line);
    afterStatement(line);
}

void printLine(RtString* text) {
    breakIfNoRoom(text);
    printText(text, false);
    printText(emptyString(), true);
}

void printOpen(RtString* text) {
    breakIfNoRoom(text);
    printText(text, false);
}

void printerLine(RtString* text) {
    printToPrinter(text, false);
    printToPrinter(emptyString(), true);
}

void printerEmptyLine() { printToPrinter(emptyString(), true); }

void printPicture(RtString* picture, const float* values, int32_t count, bool endLine, bool toPrinter) {
    printPictureStatement(picture, values, count, toPrinter ? printToPrinter : printText, endLine);
}
