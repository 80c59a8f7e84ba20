// SPDX-License-Identifier: GPL-2.0-or-later
#include "printer/printer_page.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "console/text_output.h"
#include "console/text_page.h"
#include "printer/page_sender.h"
#include "runtime/run_errors.h"
#include "runtime/runtime_clock.h"

int32_t printerPage = 0;
double lastPrinterWrite = 0;

namespace {

constexpr int pageWidth = 640;
constexpr int pageHeight = 960;
constexpr uint32_t pageFont = 16;
constexpr int pageLines = 60;
constexpr uint32_t black = 0;
constexpr uint32_t white = 15;
enum : uint32_t { givenFill = 2, givenColors = 3 };
constexpr auto lockPoll = std::chrono::milliseconds(64);

// Held by a print for its whole duration (sends inside it included) and by the service thread
// while it checks for an idle page, so that a flush never cuts into a print.
std::mutex printerLock;

void sendRecord(int32_t pageIndex) { sendPageToPrinter(-pageIndex); }

// Makes the printer page and prepares it as the target page: white, font 16, black on white,
// print window rows 1 to 60. False when the memory for it cannot be had.
bool makePrinterPage() {
    int32_t index = newPixelPage(pageWidth, pageHeight, pageFont);
    if (index == 0) return false;
    printerPage = index;
    targetPage = printerPage;
    clearPage(0, white, givenFill);
    TextPage* page = pageRecord(printerPage);
    page->fontNumber = pageFont;
    page->cursorRow = 1;
    page->cursorColumn = 1;
    page->windowTop = 1;
    page->windowBottom = pageLines - 1;
    setColors(black, white, 0, givenColors);
    setPrintWindow(1, pageLines, true);
    return true;
}

}  // namespace

void initPrinter() { printerPageSender = sendRecord; }

void printToPrinter(const RtString* text, bool endLine) {
    if (errorPending()) return;
    while (!printerLock.try_lock()) std::this_thread::sleep_for(lockPoll);
    int32_t remembered = targetPage;
    if (printerPage == 0 && !makePrinterPage()) {
        // Without its page the text cannot be printed: say so rather than lose it unseen.
        raiseError(errorOutOfMemory);
        printerLock.unlock();
        return;
    }
    targetPage = printerPage;
    beginPrinterOutput();
    lastPrinterWrite = secondsOfDay(0.001);
    printText(text, endLine);
    targetPage = remembered;
    endPrinterOutput();
    printerLock.unlock();
}

namespace {

// Sends the page when it holds output and, unless now, nothing was printed on it for 10
// seconds; then clears it. Under the printer lock, and skipped while a print holds it.
void flushPrinterPage(bool now) {
    std::unique_lock<std::mutex> lock(printerLock, std::try_to_lock);
    if (!lock.owns_lock() || printerPage == 0 || printerLineState.pageUsed != 1) return;
    // The absolute difference also lets a page go out when midnight falls between two prints.
    if (!now && std::fabs(secondsOfDay(0.001) - lastPrinterWrite) < printerIdleSeconds) return;
    sendPageToPrinter(-printerPage);
    markPrinterPageSent();
    // On the page itself: the program thread's target page must not change under it.
    clearPageRecord(printerPage, 0, white, givenFill);
}

}  // namespace

void idlePrinterFlush() { flushPrinterPage(false); }

void sendPrinterPageNow() { flushPrinterPage(true); }

void resetPrinterPage() {
    printerPage = 0;
    lastPrinterWrite = 0;
    resetPrinterLine();
}

void finalPrinterFlush() {
    if (printerPage != 0 && printerLineState.pageUsed == 1) sendPageToPrinter(-printerPage);
}
