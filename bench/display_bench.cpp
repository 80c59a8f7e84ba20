// SPDX-License-Identifier: GPL-2.0-or-later
// Frame composition against the cost of copying one 640 x 400 frame: a turn with no change, a
// turn with one changed cell (goal: at most 1.5 copies) and a full redraw (goal: at most 10).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "console/text_page.h"
#include "display/frame_composer.h"
#include "display/frame_ring.h"
#include "runtime/thread_flags.h"

namespace {

constexpr size_t frameBytes = 640 * 400 * 4;

// A fresh 80 x 25 screen with text in every cell, composed once.
void freshScreen() {
    initPageTable();
    setTextMode(80, 25, 16);
    resetFrameComposition();
    frameCounter = 0;
    TextPage* p = pageRecord(shownPage);
    for (uint32_t i = 0; i < 80u * 25u; ++i) storeCell(p->cells, i, cellValue(uint8_t('A' + i % 26), uint8_t(i % 127)));
    composeFrame();
}

void BM_FrameCopy(benchmark::State& state) {
    std::vector<uint8_t> from(frameBytes, 1), to(frameBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), frameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameCopy);

void BM_ComposeNoChange(benchmark::State& state) {
    freshScreen();
    for (auto _ : state) composeFrame();
}
BENCHMARK(BM_ComposeNoChange);

void BM_ComposeOneCell(benchmark::State& state) {
    freshScreen();
    TextPage* p = pageRecord(shownPage);
    uint8_t ch = 0;
    for (auto _ : state) {
        storeCell(p->cells, 1000, cellValue(uint8_t('a' + (++ch & 15)), 0x1E));
        composeFrame();
    }
}
BENCHMARK(BM_ComposeOneCell);

void BM_ComposeFullRedraw(benchmark::State& state) {
    freshScreen();
    for (auto _ : state) {
        previousValid = 0;
        composeFrame();
    }
}
BENCHMARK(BM_ComposeFullRedraw);

}  // namespace

BENCHMARK_MAIN();
