// SPDX-License-Identifier: GPL-2.0-or-later
// Where a printed page goes: a page sink is a small record of operations that open a printer,
// start its job and its one document, take the page's rows one by one and end (or cancel) the
// document. The CUPS printer is one sink (cups/), the web page's PDF download another (web/);
// the composition root installs the one its front end uses. With none installed a page is
// dropped, as with no printer.
#pragma once
#include <cstdint>

// One open printer with at most one job and one document. The geometry is known once the
// sink's open succeeds; the printable area takes the place of GDI's HORZRES x VERTRES.
struct PrinterDevice {
    int32_t areaWidth;     // printable area in device pixels
    int32_t areaHeight;
    int32_t areaLeft;      // offset of the printable area on the sheet, in device pixels
    int32_t areaTop;
    int32_t sheetWidth;    // the whole sheet in device pixels
    int32_t sheetHeight;
    int32_t dpiX;
    int32_t dpiY;
    int32_t jobId;         // 0 until a job exists
    int32_t rowsWritten;   // rows of the printable area sent so far
    void* session;         // what the sink keeps for the page (a connection, the rows)
};

struct PageSink {
    bool (*open)(PrinterDevice* printer);  // false: no printer (nothing held)
    bool (*startJob)(PrinterDevice* printer, const char* title);
    bool (*startPage)(PrinterDevice* printer, const char* name);
    // The next row of the printable area: areaWidth pixels 0xAARRGGBB (alpha ignored).
    bool (*writeRow)(PrinterDevice* printer, const uint32_t* pixels);
    bool (*endPage)(PrinterDevice* printer);   // missing rows white, the document ended
    void (*cancelJob)(PrinterDevice* printer);  // nothing half-made goes out
    void (*close)(PrinterDevice* printer);      // safe at any stage
};

// Installs the sink every page goes to from now on; nullptr drops pages.
void setPageSink(const PageSink* sink);
