// SPDX-License-Identifier: GPL-2.0-or-later
// Printing one page on the default CUPS destination: the Linux stand-in for the Windows
// default-printer query and the GDI document, page and bitmap calls. A page goes out as a PWG
// raster stream that covers the whole sheet, written row by row while it is made. The window
// and the terminal install cupsPageSink as the printer's page sink.
#pragma once
#include <cstdint>

#include "printer/page_sink.h"

// A hung scheduler must not hold the program: the connection is given up after
// cupsConnectTimeoutMs, a request without answer after libcups's own first wait of one second
// plus cupsReplyTimeoutMs. Either way a send costs about 2 s at most.
constexpr int cupsConnectTimeoutMs = 2000;
constexpr int cupsReplyTimeoutMs = 1000;

// Connects to the scheduler and resolves the default destination, its default media and
// resolution. False (and nothing held) when there is no scheduler or no default destination.
bool openDefaultPrinter(PrinterDevice* printer);
// Creates the job named title. False when the scheduler refuses it.
bool startPrinterJob(PrinterDevice* printer, const char* title);
// Starts the job's only document, named name, and its PWG raster page header.
bool startPrinterPage(PrinterDevice* printer, const char* name);
// Sends the next row of the printable area: areaWidth pixels 0xAARRGGBB (alpha ignored).
// The sheet's margins around the area are sent white.
bool writePrinterRow(PrinterDevice* printer, const uint32_t* pixels);
// Completes the page (missing rows white), ends the raster stream and the document.
bool endPrinterPage(PrinterDevice* printer);
// Cancels the job of a page that could not be finished, so that nothing half-made prints.
void cancelPrinterJob(PrinterDevice* printer);
// Releases the connection and everything else openDefaultPrinter made; safe at any stage.
void closePrinter(PrinterDevice* printer);

// The calls above as the printer's page sink.
extern const PageSink cupsPageSink;
