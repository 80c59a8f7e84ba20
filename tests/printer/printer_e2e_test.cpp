// SPDX-License-Identifier: GPL-2.0-or-later
// End to end through a real CUPS scheduler: a printed page goes to the cups-pdf queue of
// scripts/cups-pdf-queue, comes back from the PDF as an image and is read back glyph by glyph;
// without a printer or with a hung scheduler the program goes on, silently and soon.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <dirent.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <algorithm>

#include "console/text_output.h"
#include "console/text_page.h"
#include "page_reader.h"
#include "pdf_queue.h"
#include "fresh_printer.h"
#include "cups/cups_sink.h"
#include "printer/page_sender.h"
#include "printer/printer_page.h"
#include "runtime/run_errors.h"

namespace {

using Clock = std::chrono::steady_clock;

void print(const std::string& s, bool endLine) {
    RtString t{};
    t.text = reinterpret_cast<uint8_t*>(const_cast<char*>(s.data()));
    t.length = static_cast<int32_t>(s.size());
    printToPrinter(&t, endLine);
}

// Sixty lines of 80 columns at most: a full block in the first and the last corner, every
// printable ASCII glyph and some of the Spanish letters of code page 437.
std::vector<std::string> knownPage() {
    std::vector<std::string> lines;
    lines.push_back("\xDB HELIOX4 - Radiaci\xA2n solar sobre superficie inclinada - Espa\xA4" "a");
    for (int n = 2; n <= 59; ++n) {
        char head[8];
        std::snprintf(head, sizeof head, "%02d ", n);
        std::string line = head;
        for (int i = 0; i < 40 + n % 37; ++i) line += static_cast<char>(33 + (n * 7 + i) % 94);
        lines.push_back(line);
    }
    lines.push_back(std::string(79, '-') + "\xDB");
    return lines;
}

class PrinterEndToEnd : public ::testing::Test {
protected:
    PdfQueue queue;
    void SetUp() override {
        startWithFreshPrinter();
        setPageSink(&cupsPageSink);
        initPrinter();
    }
    void TearDown() override {
        queue.stop();
        unsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }
    // The scheduler is part of what is tested: without it the test fails, it is not skipped.
    void startQueue() {
        ASSERT_TRUE(queue.start()) << "no CUPS scheduler could be started: " << queue.failure;
        useServer(queue.server);
    }
    // Prints a page of sixty lines and ten more, with a device that is not there; returns the
    // time it took and expects no word on stdout or stderr.
    double printWithoutPrinter() {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        auto start = Clock::now();
        for (int n = 1; n <= 70; ++n) print("Line " + std::to_string(n), true);
        print("\f", false);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(pendingError.load(), 0u);
        EXPECT_EQ(printerLineState.pageUsed, 0);
        const TextPage* p = pageRecord(printerPage);
        int inked = 0;
        for (int i = 0; i < p->width * p->height; ++i) inked += p->cells[i] != 15;
        EXPECT_EQ(inked, 0) << "the page is not clear after the would-be sends";
        return seconds;
    }
};

TEST_F(PrinterEndToEnd, PrintedPageReadsBackFromThePdfAndFillsTheSheet) {
    ASSERT_NO_FATAL_FAILURE(startQueue());
    PrinterDevice probe{};
    ASSERT_TRUE(openDefaultPrinter(&probe)) << "the queue is not the default destination";
    PrinterDevice geometry = probe;
    closePrinter(&probe);
    ASSERT_GT(geometry.areaWidth, 640);
    ASSERT_GT(geometry.areaHeight, 960);

    std::vector<std::string> lines = knownPage();
    for (const std::string& line : lines) print(line, true);   // the 60th line end sends the page
    EXPECT_EQ(printerLineState.pageUsed, 0);

    std::string pdf;
    for (auto deadline = Clock::now() + std::chrono::milliseconds(scaledTimeoutMs(60000)); Clock::now() < deadline;) {
        std::string done = queue.lpstat("-W completed -o " + queue.queue);
        pdf = findPdf(queue.pdfDir);
        if (done.find(queue.queue + "-") != std::string::npos && !pdf.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_FALSE(pdf.empty()) << "no PDF in " << queue.pdfDir << "\n" << queue.lpstat("-l -W all -o")
                              << run("tail -20 '" + queue.dir + "/log/error_log'");
    // One document per page, named "Document" (cups-pdf names the file after the job title).
    EXPECT_EQ(pdf.substr(pdf.rfind('/') + 1, 8), "Document");
    EXPECT_NE(queue.lpstat("-W completed -o " + queue.queue).find(queue.queue + "-1 "), std::string::npos);

    std::string prefix = queue.dir + "/readback";
    int status = 0;
    run("pdftoppm -gray -singlefile -r " + std::to_string(geometry.dpiX) + " '" + pdf + "' '" + prefix + "' 2>&1",
        &status);
    ASSERT_EQ(status, 0);
    GrayImage image;
    ASSERT_TRUE(readPgm(prefix + ".pgm", &image));
    // The PDF page is the sheet at the queue's resolution.
    EXPECT_NEAR(image.width, geometry.sheetWidth, 2);
    EXPECT_NEAR(image.height, geometry.sheetHeight, 2);

    // The full blocks in the first and the last corner of the page mark the printed area: the
    // ink must reach the edges of the printable area, so the page is stretched over all of it,
    // upright and not mirrored. (The PDF chain may round the sheet by a pixel or two.)
    for (int i = 0; i < 128; ++i) ASSERT_NE(glyphs16[0xDB * 128 + i], 0) << "full block glyph";
    int minX = image.width, maxX = -1, minY = image.height, maxY = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.dark(x, y)) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    double sx = double(image.width) / geometry.sheetWidth, sy = double(image.height) / geometry.sheetHeight;
    EXPECT_NEAR(minX, geometry.areaLeft * sx, 3);
    EXPECT_NEAR(minY, geometry.areaTop * sy, 3);
    EXPECT_NEAR(maxX + 1, (geometry.areaLeft + geometry.areaWidth) * sx, 3);
    EXPECT_NEAR(maxY + 1, (geometry.areaTop + geometry.areaHeight) * sy, 3);

    // Page pixel (x, y) is read at the middle of the block of device pixels it became.
    double blockWidth = (maxX + 1 - minX) / 640.0, blockHeight = (maxY + 1 - minY) / 960.0;
    auto ink = [&](int x, int y) {
        int dx = minX + int((x + 0.5) * blockWidth);
        int dy = minY + int((y + 0.5) * blockHeight);
        return image.dark(std::min(dx, image.width - 1), std::min(dy, image.height - 1));
    };
    for (int row = 1; row <= 60; ++row) {
        std::string expected = lines[row - 1];
        while (!expected.empty() && expected.back() == ' ') expected.pop_back();
        EXPECT_EQ(readRow(ink, row), expected) << "row " << row;
    }
}

TEST_F(PrinterEndToEnd, NoSchedulerGoesOnSilentlyAndAtOnce) {
    useServer("/nonexistent-heliox-dir/cups.sock");
    EXPECT_LT(printWithoutPrinter(), 1.0);
}

TEST_F(PrinterEndToEnd, NoDefaultDestinationGoesOnSilentlyAndAtOnce) {
    ASSERT_NO_FATAL_FAILURE(startQueue());
    run("CUPS_SERVER='" + queue.server + "' lpadmin -x " + queue.queue + " 2>&1");
    ASSERT_EQ(queue.lpstat("-d").find(queue.queue), std::string::npos);
    EXPECT_LT(printWithoutPrinter(), 1.0);
}

// A scheduler that takes the connection and never answers costs about two seconds a send,
// not the minute libcups would wait on its own.
TEST_F(PrinterEndToEnd, HungSchedulerHoldsASendForAboutTwoSeconds) {
    const std::string dir = makeRunSubfolder("hung");
    ASSERT_FALSE(dir.empty());
    std::string path = dir + "/cups.sock";
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 16), 0);
    useServer(path);
    auto start = Clock::now();
    print("Hung", false);
    print("\f", false);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    close(listener);
    // The send gives up after its own 2 s of wall clock (libcups alone would wait 30-60 s); the
    // work around it is what a busy machine stretches, hence the scaled margin.
    EXPECT_LT(seconds, 2.0 + scaledTimeoutMs(2000) / 1000.0);
    EXPECT_EQ(printerLineState.pageUsed, 0);
}

// Faults of a scheduler that is there: a queue that refuses jobs, a stopped queue, a scheduler
// stopped between two prints or in the middle of a send. Each send costs at most about three
// seconds and prints no word; the page is taken as printed and the program goes on printing.
PdfQueue* queueToStop = nullptr;
bool writeRowThenStop(PrinterDevice* printer, const uint32_t* pixels) {
    if (queueToStop && printer->rowsWritten == 100) {
        run(std::string(HELIOX_SOURCE_DIR "/scripts/cups-pdf-queue stop ") + queueToStop->dir + " 2>&1");
        queueToStop = nullptr;
    }
    return writePrinterRow(printer, pixels);
}
const PageSink stoppingBackend = {openDefaultPrinter, startPrinterJob, startPrinterPage, writeRowThenStop,
                                        endPrinterPage,     cancelPrinterJob, closePrinter};

TEST_F(PrinterEndToEnd, SchedulerFaultsCostAtMostAboutThreeSecondsAndTheProgramGoesOn) {
    struct Fault {
        const char* name;
        void (*make)(PdfQueue& queue);
    };
    const Fault faults[] = {
        {"queue rejecting jobs", [](PdfQueue& q) { run("CUPS_SERVER='" + q.server + "' cupsreject " + q.queue + " 2>&1"); }},
        {"queue disabled", [](PdfQueue& q) { run("CUPS_SERVER='" + q.server + "' cupsdisable " + q.queue + " 2>&1"); }},
        {"scheduler stopped", [](PdfQueue& q) { run(std::string(HELIOX_SOURCE_DIR "/scripts/cups-pdf-queue stop ") + q.dir + " 2>&1"); }},
        {"scheduler stopped during a send", [](PdfQueue& q) {
             queueToStop = &q;
             setPageSink(&stoppingBackend);
         }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        SetUp();
        ASSERT_NO_FATAL_FAILURE(startQueue());
        // A first page goes out normally.
        print("Before the fault", false);
        print("\f", false);
        fault.make(queue);
        // Three sends after the fault: a full page (the 60th line end), a form feed, and one
        // more page later on. None says a word, each is over within about three seconds.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        double sends[3] = {};
        for (int n = 1; n <= 59; ++n) print("Line " + std::to_string(n), true);
        auto start = Clock::now();
        print("Line 60", true);
        sends[0] = std::chrono::duration<double>(Clock::now() - start).count();
        print("Line 61", true);
        start = Clock::now();
        print("\f", false);
        sends[1] = std::chrono::duration<double>(Clock::now() - start).count();
        print("After the fault", false);
        start = Clock::now();
        print("\f", false);
        sends[2] = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        std::printf("%s: sends of %.2f s, %.2f s, %.2f s\n", fault.name, sends[0], sends[1], sends[2]);
        // Each send gives up after at most its own 2 s of wall clock; the rest is work a busy
        // machine stretches (without the timeouts a send would wait 30-60 s).
        for (double seconds : sends) EXPECT_LT(seconds, 2.0 + scaledTimeoutMs(1500) / 1000.0);
        EXPECT_EQ(pendingError.load(), 0u);
        EXPECT_EQ(printerLineState.pageUsed, 0);
        print("Still printing", false);
        EXPECT_EQ(printerLineState.pageUsed, 1);
        setPageSink(&cupsPageSink);
        queueToStop = nullptr;
        queue.stop();
        unsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }
}

}  // namespace
