// SPDX-License-Identifier: GPL-2.0-or-later
// How the calculator's routine runs its statements: each statement is followed by the release
// of its temporaries to the level recorded when the routine started and, when an event is
// pending, by the statement check with the statement's line number.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/rt_string.h"

extern uint32_t routineTempLevel;  // temp level recorded at the routine's entry

// The statement epilogue.
void endStatement(int32_t line);

// Calls observer with the line of every statement endStatement ends (tests follow the routine
// with it); nullptr for none.
void setStatementObserver(void (*observer)(int32_t line));

// A temporary string of a code-page-437 literal (no copy).
template <size_t N>
inline RtString* literal(const char (&bytes)[N]) {
    return stringFromLiteral(bytes, static_cast<int32_t>(N - 1));
}

// Print statements on the screen: one item then a line end, or one item with the line left open.
void printLine(RtString* text);
void printOpen(RtString* text);

// Print statements on the printer page: an item then a line end, an empty line.
void printerLine(RtString* text);
void printerEmptyLine();

// Values printed with a picture in one statement (the picture reused for each), ended by a line
// end or left open; toPrinter sends them to the printer page instead of the screen.
void printPicture(RtString* picture, const float* values, int32_t count, bool endLine, bool toPrinter);
