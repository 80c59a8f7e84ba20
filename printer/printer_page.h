// SPDX-License-Identifier: GPL-2.0-or-later
// The printer page: printed text is drawn by text output as black on a white 640 x 960 pixel
// page (80 columns by 60 lines of the 8 x 16 font), which goes to the default printer when it
// is full, on a form feed, 10 seconds after the last print, or at the end of the program.
#pragma once
#include <cstdint>

#include "runtime/rt_string.h"

extern int32_t printerPage;       // page-table record index of the printer page; 0 until the first print
extern double lastPrinterWrite;   // secondsOfDay(0.001) at the start of the last print
inline constexpr double printerIdleSeconds = 10.0;   // a page unprinted on this long goes out

// Installs the hook through which text output sends a full page or a form feed.
void initPrinter();

// Prints text on the printer page (making the page on first use); endLine ends the printed
// line. Program thread; waits for an idle flush that holds the printer lock.
void printToPrinter(const RtString* text, bool endLine);

// Service pass step: sends the page when it holds output and nothing was printed on it for 10
// seconds, then clears it. Skips the pass while a print holds the printer lock.
void idlePrinterFlush();

// On request (the web page's send button, its tab left or hidden): sends the page at once when
// it holds output, as the idle flush would. Skipped while a print holds the printer lock.
void sendPrinterPageNow();

// Exit sequence step, after the program thread has stopped: sends any unsent output.
void finalPrinterFlush();

// The state of a new process: no printer page yet (a page made before is not freed: the page
// table is remade by its own reset), the printer line at its start values.
void resetPrinterPage();
