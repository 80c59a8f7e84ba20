// SPDX-License-Identifier: GPL-2.0-or-later
// Text output speed on the 80 x 25 screen, each next to a plain memcpy of the 4000-byte page
// in the same run: one 80-column line with its line end (no scroll), and one scroll of the
// 24-row print window (a block move of 23 rows and a row fill).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "console/text_output.h"
#include "console/text_page.h"

namespace {

void startScreen() {
    initPageTable();
    setTextMode(80, 25, 16);
}

void pageMemcpy(benchmark::State& state) {
    startScreen();
    static uint8_t copy[4000];
    for (auto _ : state) {
        std::memcpy(copy, target()->cells, sizeof(copy));
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 4000);
}
BENCHMARK(pageMemcpy);

void printLineWithLineEnd(benchmark::State& state) {
    startScreen();
    std::string line(80, 'x');
    RtString text{};
    text.text = reinterpret_cast<uint8_t*>(line.data());
    text.length = 80;
    for (auto _ : state) {
        pageStore(target()->cursorRow, 1);  // stay clear of the window bottom: no scroll here
        printText(&text, true);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 80);
}
BENCHMARK(printLineWithLineEnd);

void scrollWindow(benchmark::State& state) {
    startScreen();
    for (auto _ : state) {
        pageStore(target()->cursorRow, 24);
        lineBreak();
    }
}
BENCHMARK(scrollWindow);

}  // namespace

BENCHMARK_MAIN();
