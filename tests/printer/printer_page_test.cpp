// SPDX-License-Identifier: GPL-2.0-or-later
// The printer page and when it is sent, with a recording backend in place of CUPS.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "console/text_output.h"
#include "console/text_page.h"
#include "fresh_printer.h"
#include "page_reader.h"
#include "printer/page_sender.h"
#include "printer/printer_page.h"
#include "runtime/run_errors.h"
#include "runtime/runtime_clock.h"
#include "tests/support/thread_waiting.h"

namespace {

// Polls done() until it holds or the (generous) time is up.
bool waitForState(const std::function<bool()>& done) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30); std::chrono::steady_clock::now() < end;) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

constexpr uint32_t whitePixel = 0xFFFFFFFF;
constexpr uint32_t blackPixel = 0xFF000000;

// What the recording printer saw.
struct Recorder {
    int32_t areaWidth = 640, areaHeight = 960;
    enum Stage { none, open, job, page, row } failAt = none;
    int32_t failRow = 0;
    std::vector<uint32_t> image;              // the page being received
    std::vector<std::vector<uint32_t>> pages; // finished pages
    int opens = 0, cancels = 0, closes = 0, rows = 0;
    std::string title, documentName;
    std::function<void(int32_t row)> duringRow;  // runs while a row is received
};
Recorder rec;

bool fakeOpen(PrinterDevice* p) {
    ++rec.opens;
    if (rec.failAt == Recorder::open) return false;
    *p = PrinterDevice{};
    p->areaWidth = p->sheetWidth = rec.areaWidth;
    p->areaHeight = p->sheetHeight = rec.areaHeight;
    return true;
}
bool fakeStartJob(PrinterDevice*, const char* title) {
    rec.title = title;
    return rec.failAt != Recorder::job;
}
bool fakeStartPage(PrinterDevice*, const char* name) {
    rec.documentName = name;
    rec.image.clear();
    return rec.failAt != Recorder::page;
}
bool fakeWriteRow(PrinterDevice* p, const uint32_t* pixels) {
    if (rec.failAt == Recorder::row && p->rowsWritten == rec.failRow) return false;
    if (rec.duringRow) rec.duringRow(p->rowsWritten);
    rec.image.insert(rec.image.end(), pixels, pixels + p->areaWidth);
    ++p->rowsWritten;
    ++rec.rows;
    return true;
}
bool fakeEndPage(PrinterDevice*) {
    rec.pages.push_back(rec.image);
    return true;
}
void fakeCancel(PrinterDevice*) { ++rec.cancels; }
void fakeClose(PrinterDevice*) { ++rec.closes; }
const PageSink recordingBackend = {fakeOpen, fakeStartJob, fakeStartPage, fakeWriteRow,
                                         fakeEndPage, fakeCancel, fakeClose};

int64_t clockMs = 0;
int64_t testClock() { return clockMs; }

RtString text(const std::string& s) {
    RtString r{};
    r.text = reinterpret_cast<uint8_t*>(const_cast<char*>(s.data()));
    r.length = static_cast<int32_t>(s.size());
    return r;
}

void print(const std::string& s, bool endLine) {
    RtString t = text(s);
    printToPrinter(&t, endLine);
}

// Ink on the printer page itself (8-bit pixels, 15 white).
std::function<bool(int, int)> pageInk() {
    const TextPage* p = pageRecord(printerPage);
    return [p](int x, int y) { return p->cells[y * p->width + x] != 15; };
}
// Ink on a page the recorder received at 640 x 960.
std::function<bool(int, int)> sentInk(const std::vector<uint32_t>& image) {
    return [&image](int x, int y) { return image[y * 640 + x] != whitePixel; };
}

bool pageIsWhite() {
    const TextPage* p = pageRecord(printerPage);
    for (int i = 0; i < p->width * p->height; ++i)
        if (p->cells[i] != 15) return false;
    return true;
}

std::string lineText(int n) { return "Line " + std::to_string(n) + " of the report"; }

class PrinterPage : public ::testing::Test {
protected:
    void SetUp() override {
        startWithFreshPrinter();
        clockBaseMs = 0;
        midnightOffsetMs = 0;
        clockMs = 3600 * 1000;
        setProcessClockSource(testClock);
        rec = Recorder{};
        setPageSink(&recordingBackend);
        initPrinter();
    }
    void TearDown() override {
        setPageSink(nullptr);
        setProcessClockSource(nullptr);
        pendingError.store(0);
    }
};

TEST_F(PrinterPage, IsMadeOnFirstPrintAsBlackOnWhiteSixtyLines) {
    int32_t screen = targetPage;
    print("A", true);
    ASSERT_NE(printerPage, 0);
    const TextPage* p = pageRecord(printerPage);
    EXPECT_EQ(p->width, 640);
    EXPECT_EQ(p->height, 960);
    EXPECT_EQ(p->unitBits, 8);
    EXPECT_EQ(p->modeNumber, 13);
    EXPECT_EQ(p->fontNumber, 16u);
    EXPECT_EQ(p->foreColor, 0u);
    EXPECT_EQ(p->backColor, 15u);
    EXPECT_EQ(p->windowTop, 1);
    EXPECT_EQ(p->windowBottom, 60);
    EXPECT_EQ(p->palette[0], blackPixel);
    EXPECT_EQ(p->palette[15], whitePixel);
    EXPECT_EQ(readRow(pageInk(), 1), "A");
    EXPECT_EQ(p->cursorRow, 2);
    // The print leaves the screen as the target and nothing is sent yet.
    EXPECT_EQ(targetPage, screen);
    EXPECT_EQ(printerLineState.active, 0);
    EXPECT_EQ(printerLineState.pageUsed, 1);
    EXPECT_TRUE(rec.pages.empty());
}

TEST_F(PrinterPage, SixtyFirstLineStartsACleanPageAfterTheSixtiethIsSent) {
    for (int n = 1; n <= 59; ++n) print(lineText(n), true);
    EXPECT_TRUE(rec.pages.empty());
    print(lineText(60), true);
    ASSERT_EQ(rec.pages.size(), 1u);
    EXPECT_EQ(rec.title, "Document");
    EXPECT_EQ(rec.documentName, "Document");
    const std::vector<uint32_t>& sent = rec.pages[0];
    ASSERT_EQ(sent.size(), 640u * 960u);
    for (int n = 1; n <= 60; ++n) EXPECT_EQ(readRow(sentInk(sent), n), lineText(n)) << "row " << n;
    EXPECT_EQ(printerLineState.pageUsed, 0);
    EXPECT_TRUE(pageIsWhite());

    print(lineText(61), true);
    EXPECT_EQ(rec.pages.size(), 1u);
    EXPECT_EQ(readRow(pageInk(), 1), lineText(61));
    for (int row = 2; row <= 60; ++row) EXPECT_EQ(readRow(pageInk(), row), "") << "row " << row;
    EXPECT_EQ(printerLineState.pageUsed, 1);
}

TEST_F(PrinterPage, EightyFirstCharacterStartsANewLine) {
    std::string line(80, 'x');
    line += 'y';
    print(line, true);
    EXPECT_EQ(readRow(pageInk(), 1), std::string(80, 'x'));
    EXPECT_EQ(readRow(pageInk(), 2), "y");
    EXPECT_EQ(pageRecord(printerPage)->cursorRow, 3);
    EXPECT_EQ(printerLineState.column, 1);
}

TEST_F(PrinterPage, FormFeedAsFirstPrintSendsABlankPage) {
    print("\f", false);
    ASSERT_EQ(rec.pages.size(), 1u);
    for (uint32_t pixel : rec.pages[0]) ASSERT_EQ(pixel, whitePixel);
    EXPECT_EQ(printerLineState.pageUsed, 0);
    EXPECT_TRUE(pageIsWhite());
}

TEST_F(PrinterPage, IdleFlushSendsTenSecondsAfterTheLastPrintAndClears) {
    print("First", true);
    clockMs += 5000;
    print("Second", true);   // within ten seconds: same page, the wait starts again
    clockMs += 9999;
    idlePrinterFlush();
    EXPECT_TRUE(rec.pages.empty());
    clockMs += 1;
    idlePrinterFlush();
    ASSERT_EQ(rec.pages.size(), 1u);
    EXPECT_EQ(readRow(sentInk(rec.pages[0]), 1), "First");
    EXPECT_EQ(readRow(sentInk(rec.pages[0]), 2), "Second");
    EXPECT_EQ(printerLineState.pageUsed, 0);
    EXPECT_TRUE(pageIsWhite());
    EXPECT_EQ(pageRecord(printerPage)->cursorRow, 1);
    EXPECT_EQ(pageRecord(printerPage)->cursorColumn, 1);
    clockMs += 60000;
    idlePrinterFlush();   // nothing new on the page: nothing more is sent
    EXPECT_EQ(rec.pages.size(), 1u);
    print("Third", true);
    EXPECT_EQ(readRow(pageInk(), 1), "Third");
}

TEST_F(PrinterPage, IdleFlushSendsWhenMidnightFallsBetween) {
    midnightOffsetMs = 86399 * 1000;   // the print happens one second before midnight
    clockMs = 0;
    print("Late", true);
    clockMs = 2000;   // 00:00:01
    idlePrinterFlush();
    EXPECT_EQ(rec.pages.size(), 1u);
}

TEST_F(PrinterPage, SendNowSendsAPendingPageAtOnceAndAnEmptyOneNever) {
    sendPrinterPageNow();   // no page yet
    print("Asked for", true);
    clockMs += 1;           // far inside the idle wait
    sendPrinterPageNow();
    ASSERT_EQ(rec.pages.size(), 1u);
    EXPECT_EQ(readRow(sentInk(rec.pages[0]), 1), "Asked for");
    EXPECT_EQ(printerLineState.pageUsed, 0);
    EXPECT_TRUE(pageIsWhite());
    sendPrinterPageNow();   // the page is empty again: nothing more is sent
    clockMs += 60000;
    idlePrinterFlush();
    EXPECT_EQ(rec.pages.size(), 1u);
}

TEST_F(PrinterPage, NeitherFlushCutsIntoAPrint) {
    for (int n = 1; n <= 59; ++n) print(lineText(n), true);
    // The 60th line sends the page; while that send runs, ten idle seconds seem to have passed
    // and the service thread's pass comes.
    int flushesTried = 0;
    rec.duringRow = [&](int32_t row) {
        if (row != 0 || flushesTried != 0) return;
        ++flushesTried;
        clockMs += 60000;
        std::thread service([] {
            idlePrinterFlush();
            sendPrinterPageNow();
        });
        service.join();
    };
    print(lineText(60), true);
    rec.duringRow = nullptr;
    EXPECT_EQ(flushesTried, 1);
    EXPECT_EQ(rec.pages.size(), 1u);
    EXPECT_EQ(printerLineState.pageUsed, 0);
}

// The print starts while the idle send holds the page, and the send goes on only once the print
// is seen waiting (its thread blocked) or finished: a print that did not wait for the send is
// always caught having printed into the page being sent.
TEST_F(PrinterPage, PrintDuringAnIdleSendWaitsAndGoesOnTheFreshPage) {
    print("Before", true);
    clockMs += 10000;
    std::thread program;
    std::atomic<pid_t> printingThread{0};
    std::atomic<bool> printed{false};
    bool printedDuringTheSend = false;
    rec.duringRow = [&](int32_t row) {
        if (row == 0) {
            program = std::thread([&] {
                printingThread = currentThreadId();
                print("After", true);
                printed = true;
            });
        }
        if (row == 100) {
            EXPECT_TRUE(waitForState([&] {
                return printed.load() || (printingThread.load() != 0 && threadIsWaiting(printingThread.load()));
            }));
            printedDuringTheSend = printed.load();
        }
    };
    idlePrinterFlush();
    rec.duringRow = nullptr;
    program.join();
    EXPECT_FALSE(printedDuringTheSend) << "the print did not wait for the send";
    ASSERT_EQ(rec.pages.size(), 1u);
    EXPECT_EQ(readRow(sentInk(rec.pages[0]), 1), "Before");
    EXPECT_EQ(readRow(sentInk(rec.pages[0]), 2), "");
    EXPECT_EQ(readRow(pageInk(), 1), "After");
    EXPECT_EQ(printerLineState.pageUsed, 1);
}

TEST_F(PrinterPage, FinalFlushSendsOnlyUnsentOutput) {
    finalPrinterFlush();
    EXPECT_TRUE(rec.pages.empty());
    print("Last words", false);
    finalPrinterFlush();
    ASSERT_EQ(rec.pages.size(), 1u);
    EXPECT_EQ(readRow(sentInk(rec.pages[0]), 1), "Last words");
}

TEST_F(PrinterPage, NothingIsPrintedWhileAnErrorIsPending) {
    print("Kept", true);
    pendingError.store(5);
    print("Dropped", true);
    EXPECT_EQ(readRow(pageInk(), 2), "");
    // The idle page still goes out and is cleared while the program thread's error waits.
    clockMs += 10000;
    idlePrinterFlush();
    ASSERT_EQ(rec.pages.size(), 1u);
    EXPECT_TRUE(pageIsWhite());
    EXPECT_EQ(pendingError.load(), 5u);
}

// A printer that cannot take the page: the page is dropped without a word, a started job is
// cancelled, the connection is closed, and printing goes on as if the page had been printed.
TEST_F(PrinterPage, FailuresDropThePageSilently) {
    struct Case {
        Recorder::Stage failAt;
        int32_t failRow;
        int cancels;
    } cases[] = {
        {Recorder::open, 0, 0},   // no default printer, no scheduler
        {Recorder::job, 0, 0},    // the job is refused
        {Recorder::page, 0, 1},   // the document is refused
        {Recorder::row, 0, 1},    // the connection breaks at the first row
        {Recorder::row, 959, 1},  // ... or at the last
    };
    for (const Case& c : cases) {
        SetUp();
        rec.failAt = c.failAt;
        rec.failRow = c.failRow;
        for (int n = 1; n <= 61; ++n) print(lineText(n), true);
        EXPECT_TRUE(rec.pages.empty());
        EXPECT_EQ(rec.cancels, c.cancels) << "stage " << c.failAt;
        EXPECT_EQ(rec.closes, c.failAt == Recorder::open ? 0 : 1);
        EXPECT_EQ(pendingError.load(), 0u);
        EXPECT_EQ(readRow(pageInk(), 1), lineText(61));
        EXPECT_EQ(readRow(pageInk(), 2), "");
    }
}

TEST_F(PrinterPage, BadPageHandleRaisesError258) {
    sendPageToPrinter(-4000);
    EXPECT_EQ(pendingError.load(), 258u);
    EXPECT_EQ(rec.opens, 0);
    pendingError.store(0);
    sendPageToPrinter(0);   // screen page 0 holds cells, not an image
    EXPECT_EQ(pendingError.load(), 258u);
}

}  // namespace
