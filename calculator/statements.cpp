// SPDX-License-Identifier: GPL-2.0-or-later
#include "calculator/statements.h"

#include "console/picture_format.h"
#include "console/text_output.h"
#include "printer/printer_page.h"
#include "runtime/program_frame.h"

uint32_t routineTempLevel = 1;

namespace {
void (*statementObserver)(int32_t) = nullptr;
}

void setStatementObserver(void (*observer)(int32_t line)) { statementObserver = observer; }

void endStatement(int32_t line) {
    releaseTemporaries(routineTempLevel, 0);
    if (statementObserver) statementObserver(line);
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
