// SPDX-License-Identifier: GPL-2.0-or-later
// A thousand calculator cycles driven through the key queue on the program thread, without a
// window: the eight inputs, the result screen, the report printed to the printer page (whose
// sending is replaced by a recorder), another calculation. Resident memory stays flat after
// the first cycles, the string heap, its slot lists and the page table do not grow, and every
// line of every report reaches a sent page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "calculator/calculator_dialogue.h"
#include "../calculator/program_thread_driver.h"
#include "console/text_output.h"
#include "console/text_page.h"
#include "input/key_events.h"
#include "input/key_queue.h"
#include "input/line_input.h"
#include "platform/process.h"
#include "printer/page_sender.h"
#include "printer/printer_page.h"
#include "runtime/rt_string.h"
#include "runtime/run_errors.h"
#include "runtime/thread_flags.h"
#include "tests/support/fresh_process.h"

namespace {

using namespace std::chrono_literals;

const int cycles = std::getenv("HELIOX_CYCLES") ? std::atoi(std::getenv("HELIOX_CYCLES")) : 1000;
// HELIOX_SAMPLE_EVERY=N prints a line of memory figures every N cycles (bench/endurance_memory.sh
// makes its table of them).
const int sampleEvery = std::getenv("HELIOX_SAMPLE_EVERY") ? std::atoi(std::getenv("HELIOX_SAMPLE_EVERY")) : 0;
constexpr int pageWidth = 640, pageHeight = 960, lineHeight = 16;

// The recording printer: the page image at its own size, and the text lines with ink per page.
struct Recorder {
    std::vector<uint32_t> image;
    int pages = 0;
    long inkLines = 0;
} recorder;

bool recordOpen(PrinterDevice* p) {
    *p = PrinterDevice{};
    p->areaWidth = p->sheetWidth = pageWidth;
    p->areaHeight = p->sheetHeight = pageHeight;
    return true;
}
bool recordJob(PrinterDevice*, const char*) { return true; }
bool recordPage(PrinterDevice*, const char*) {
    recorder.image.clear();
    return true;
}
bool recordRow(PrinterDevice* p, const uint32_t* pixels) {
    recorder.image.insert(recorder.image.end(), pixels, pixels + p->areaWidth);
    ++p->rowsWritten;
    return true;
}
// A text line has ink when any of its 16 pixel rows is not white.
long inkLinesOf(const uint32_t* pixels, bool paletteColours) {
    long lines = 0;
    for (int line = 0; line < pageHeight / lineHeight; ++line) {
        bool ink = false;
        for (int i = line * lineHeight * pageWidth; i < (line + 1) * lineHeight * pageWidth && !ink; ++i)
            ink = paletteColours ? (pixels[i] & 0xFFFFFF) != 0xFFFFFF : false;
        lines += ink;
    }
    return lines;
}
bool recordEnd(PrinterDevice*) {
    ++recorder.pages;
    recorder.inkLines += inkLinesOf(recorder.image.data(), true);
    return true;
}
void recordCancel(PrinterDevice*) {}
void recordClose(PrinterDevice*) {}
const PageSink recordingBackend = {recordOpen, recordJob, recordPage, recordRow,
                                         recordEnd,  recordCancel, recordClose};

// Text lines with ink on the printer page as it stands (pixels are palette indexes, white 15).
long inkLinesOnPrinterPage() {
    const TextPage* page = pageRecord(printerPage);
    std::vector<uint32_t> pixels(size_t(pageWidth) * pageHeight);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = pageLoad(page->cells[i]) == 15 ? 0xFFFFFF : 0;
    return inkLinesOf(pixels.data(), true);
}


long residentKilobytes() {
    long size = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Snapshot {
    long residentKb;
    StringStoreStats strings;
    uint32_t liveStrings;  // heap list slots that hold a string
    size_t liveBytes;      // their lengths
    int32_t pageRecords;
};

Snapshot snapshot() {
    StringStoreStats stats = stringStoreStats();
    uint32_t live = 0;
    size_t bytes = 0;
    for (uint32_t i = 0; i < stats.heapListCount; ++i) {
        if (const RtString* s = heapListSlot(i)) {
            ++live;
            bytes += size_t(s->length);
        }
    }
    return {residentKilobytes(), stats, live, bytes, pageRecordCount()};
}

const char* const questionConfirm = " Los valores introducidos son correctos (S/N) ";
const char* const questionPrint = "      Desea imprimir los resultados     (S/N) ";
const char* const questionAnother = "      Desea realizar otros c\xA0lculos     (S/N) ";

TEST(CalculatorEndurance, AThousandCyclesWithReportsStayFlatAndLoseNoLine) {
    startAsFreshProcess();
    initPrinter();
    setPageSink(&recordingBackend);
    // The key wait is what makes a cycle last: 1 ms instead of 10 keeps the run short.
    setLineInputKeyWait(1);

    std::thread([] {
        setExtendedPrecision();
        runCalculator();
    }).detach();

    Snapshot atTen{}, atEnd{};
    long inkPerReport = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        ASSERT_TRUE(waitFor([] { return rowText(11, 43, 8) == "?       "; })) << "cycle " << cycle;
        if (cycle == 10) atTen = snapshot();
        if (cycle == cycles) atEnd = snapshot();
        if (sampleEvery > 0 && (cycle == 10 || cycle % sampleEvery == 0)) {
            Snapshot now = snapshot();
            std::printf("sample cycle=%d rss_kb=%ld heap_used=%zu heap_size=%zu slots=%u slot_capacity=%u\n", cycle,
                        now.residentKb, now.strings.heapUsed, now.strings.heapSize, now.strings.heapListCount,
                        now.strings.heapListCapacity);
            std::fflush(stdout);
        }
        typeKeys("Madrid\r40\r21\r6\r0\r30\r0.2\r0.5\r");
        ASSERT_TRUE(waitFor([] { return rowText(22, 18, 46) == questionConfirm; })) << "cycle " << cycle;
        typeKeys("S");
        ASSERT_TRUE(waitFor([] { return rowText(22, 18, 46) == questionPrint; })) << "cycle " << cycle;
        typeKeys("s");
        ASSERT_TRUE(waitFor([] { return rowText(22, 18, 46) == questionAnother; })) << "cycle " << cycle;
        if (cycle == 1) inkPerReport = inkLinesOnPrinterPage() + recorder.inkLines;
        typeKeys("s");
        ASSERT_EQ(pendingError.load(), 0) << "cycle " << cycle;
    }
    ASSERT_TRUE(waitFor([] { return rowText(11, 43, 8) == "?       "; }));

    // Going down as the exit sequence does: the program thread parks, then the page goes out.
    exitAcknowledged = 1;
    pendingEvent = 1;
    typeKeys("x\r");
    ASSERT_TRUE(waitFor([] { return (threadsStopped.load() & 1) != 0; }));
    finalPrinterFlush();
    setPageSink(nullptr);
    setLineInputKeyWait(-1);

    std::printf("resident memory: cycle 10 %ld kB, cycle %d %ld kB; %d pages, %ld printed lines\n",
                atTen.residentKb, cycles, atEnd.residentKb, recorder.pages, recorder.inkLines);
    std::printf("strings: %u live (%zu bytes) at cycle 10 and %u (%zu bytes) at cycle %d; heap used %zu -> %zu, "
                "heap list %u -> %u slots\n",
                atTen.liveStrings, atTen.liveBytes, atEnd.liveStrings, atEnd.liveBytes, cycles,
                atTen.strings.heapUsed, atEnd.strings.heapUsed, atTen.strings.heapListCount,
                atEnd.strings.heapListCount);
    // Resident memory: what grows after the first cycles is the string store's two fixed buffers
    // being touched for the first time, and nothing else. Freed strings are only reclaimed by a
    // compaction: the heap's bytes (1 MB) when a new string does not fit, first near cycle 3,000;
    // the slot list only when all of its 65,536 slots are used. A cycle leaves 6 to 8 vacated
    // slots, so the list first fills between cycles 8,500 and 11,000; until then each new slot
    // may touch a page not touched before (unless the allocator handed the list over already
    // touched). The designed plateau is both buffers wholly touched: 1 MB of heap plus 65,536
    // slots of 8 bytes (512 kB), at most about +1.5 MB, flat after the list's first compaction
    // (the rule stays as it is; bench/endurance_memory.sh tables 14,000 cycles). 64 kB covers the
    // allocator's own pages.
    const long plateauKb =
        long((atEnd.strings.heapSize + (size_t{atEnd.strings.heapListCapacity} + 1) * sizeof(RtString*)) / 1024);
    std::printf("designed plateau: %ld kB above cycle 10 at most\n", plateauKb + 64);
    EXPECT_LE(atEnd.residentKb - atTen.residentKb, plateauKb + 64);
    // The strings alive at the same point of a cycle are the same, in number and in bytes.
    EXPECT_EQ(atEnd.liveStrings, atTen.liveStrings);
    EXPECT_EQ(atEnd.liveBytes, atTen.liveBytes);
    // No buffer of the store has grown and no descriptor is lost.
    EXPECT_EQ(atEnd.strings.heapSize, atTen.strings.heapSize);
    EXPECT_EQ(atEnd.strings.heapListCapacity, atTen.strings.heapListCapacity);
    EXPECT_EQ(atEnd.strings.tempListCount, atTen.strings.tempListCount);
    EXPECT_EQ(atEnd.strings.tempListCapacity, atTen.strings.tempListCapacity);
    EXPECT_EQ(atEnd.strings.descriptorBlocks, atTen.strings.descriptorBlocks);
    EXPECT_EQ(atEnd.strings.releasedDescriptors, atTen.strings.releasedDescriptors);
    // Freed strings leave gaps and vacated slots until a request does not fit (the heap) or the
    // list is full (the slots); both are bounded by their buffers. A compaction now, with the
    // program thread parked, gives back everything the thousand cycles left behind.
    EXPECT_LT(atEnd.strings.heapUsed, atEnd.strings.heapSize);
    EXPECT_LE(atEnd.strings.heapListCount, atEnd.strings.heapListCapacity);
    compactHeap(0);
    EXPECT_LE(stringStoreStats().heapUsed, atEnd.liveBytes + 32 * atEnd.liveStrings);
    EXPECT_LE(stringStoreStats().heapUsed, atTen.strings.heapUsed);
    EXPECT_EQ(atEnd.pageRecords, atTen.pageRecords);
    // Every line of every report is on a sent page.
    ASSERT_GT(inkPerReport, 10);
    EXPECT_EQ(recorder.inkLines, inkPerReport * cycles);
    EXPECT_GE(recorder.pages, int(inkPerReport * cycles / 60));
}

}  // namespace
