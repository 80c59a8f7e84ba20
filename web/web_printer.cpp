// SPDX-License-Identifier: GPL-2.0-or-later
// The printer of the web build, a page sink: an A4 sheet at 100 dpi whose
// printable area is the printer page itself (640 x 960, so the page goes out pixel for pixel),
// collected row by row and handed to the page as a PDF file to download.
#include <emscripten.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "web/web_printer.h"
#include "web/report_pdf.h"

namespace {

constexpr PdfPageGeometry sheet{827, 1169, 93, 104, 640, 960, 100};

struct PageRows {
    std::vector<uint8_t> dark;  // one byte a pixel of the area, rows written so far
};

PageRows* rowsOf(PrinterDevice* printer) { return static_cast<PageRows*>(printer->session); }

// heliox4-informe-YYYYMMDD-HHMMSS.pdf, the local time of the page's end.
std::string reportFileName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "heliox4-informe-%Y%m%d-%H%M%S.pdf", &local);
    return name;
}

bool openDefaultPrinter(PrinterDevice* printer) {
    *printer = PrinterDevice{};
    printer->areaWidth = sheet.areaWidth;
    printer->areaHeight = sheet.areaHeight;
    printer->areaLeft = sheet.areaLeft;
    printer->areaTop = sheet.areaTop;
    printer->sheetWidth = sheet.sheetWidth;
    printer->sheetHeight = sheet.sheetHeight;
    printer->dpiX = printer->dpiY = sheet.dpi;
    printer->session = new PageRows;
    return true;
}

bool startPrinterJob(PrinterDevice* printer, const char*) {
    printer->jobId = 1;
    return true;
}

bool startPrinterPage(PrinterDevice* printer, const char*) {
    rowsOf(printer)->dark.clear();
    printer->rowsWritten = 0;
    return true;
}

bool writePrinterRow(PrinterDevice* printer, const uint32_t* pixels) {
    if (printer->rowsWritten >= printer->areaHeight) return false;
    std::vector<uint8_t>& dark = rowsOf(printer)->dark;
    for (int x = 0; x < printer->areaWidth; ++x) {
        const uint32_t p = pixels[x];
        const int luminance = int((p >> 16) & 0xFF) * 299 + int((p >> 8) & 0xFF) * 587 + int(p & 0xFF) * 114;
        dark.push_back(luminance < 128 * 1000 ? 1 : 0);
    }
    ++printer->rowsWritten;
    return true;
}

// The file goes to the page on the browser's main thread, which the call waits for: the bytes
// are copied out of the program's memory before it returns.
bool endPrinterPage(PrinterDevice* printer) {
    const std::string pdf = reportPdf(sheet, rowsOf(printer)->dark);
    const std::string name = reportFileName();
    MAIN_THREAD_EM_ASM({ Module["hxDownload"](HEAPU8.slice($0, $0 + $1), UTF8ToString($2)); }, pdf.data(), pdf.size(),
                       name.c_str());
    return true;
}

void cancelPrinterJob(PrinterDevice* printer) { printer->jobId = 0; }

void closePrinter(PrinterDevice* printer) {
    delete rowsOf(printer);
    printer->session = nullptr;
}

}  // namespace

const PageSink webPageSink = {openDefaultPrinter, startPrinterJob, startPrinterPage, writePrinterRow,
                              endPrinterPage,     cancelPrinterJob, closePrinter};
