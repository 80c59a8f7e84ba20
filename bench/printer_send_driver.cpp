// SPDX-License-Identifier: GPL-2.0-or-later
// Sends one full printer page to the default printer and tells what it cost: the wall time of
// sendPageToPrinter and the process's resident memory before the send and at its peak.
// Run by bench/printer_send_measure.sh (under /usr/bin/time -v); not a test.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/text_output.h"
#include "console/text_page.h"
#include "cups/cups_sink.h"
#include "printer/page_sender.h"
#include "printer/printer_page.h"
#include "runtime/run_errors.h"

namespace {

long statusKb(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atol(line + n + 1);
    std::fclose(f);
    return kb;
}

void print(const std::string& s, bool endLine) {
    RtString t{};
    t.text = reinterpret_cast<uint8_t*>(const_cast<char*>(s.data()));
    t.length = static_cast<int32_t>(s.size());
    printToPrinter(&t, endLine);
}

}  // namespace

int main() {
    initPageTable();
    setTextMode(80, 25, 16);
    setPageSink(&cupsPageSink);
    initPrinter();
    // A full page: 59 lines of 80 characters and a last one of 79 left open (the 80th
    // character would end the line and send the page), so that nothing is sent yet.
    for (int n = 1; n <= 60; ++n) {
        std::string line = "Linea " + std::to_string(n) + " ";
        while (line.size() < (n < 60 ? 80u : 79u)) line += static_cast<char>(33 + (line.size() * 7 + n) % 94);
        print(line, n < 60);
    }
    PrinterDevice probe{};
    if (!openDefaultPrinter(&probe)) {
        std::printf("no default printer\n");
        return 1;
    }
    std::printf("printable_area=%dx%d dpi=%dx%d sheet=%dx%d\n", probe.areaWidth, probe.areaHeight, probe.dpiX,
                probe.dpiY, probe.sheetWidth, probe.sheetHeight);
    std::printf("whole_image_mb=%.1f\n", double(probe.areaWidth) * probe.areaHeight * 4 / (1024.0 * 1024.0));
    closePrinter(&probe);

    if (printerLineState.pageUsed != 1) {
        std::printf("the page went out before the measured send\n");
        return 1;
    }
    long idleKb = statusKb("VmRSS");
    auto start = std::chrono::steady_clock::now();
    finalPrinterFlush();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long peakKb = statusKb("VmHWM");
    std::printf("send_seconds=%.3f\n", seconds);
    std::printf("idle_rss_kb=%ld peak_rss_kb=%ld above_idle_kb=%ld\n", idleKb, peakKb, peakKb - idleKb);
    return pendingError.load() == 0 ? 0 : 1;
}
