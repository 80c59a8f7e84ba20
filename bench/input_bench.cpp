// SPDX-License-Identifier: GPL-2.0-or-later
// Cost of the keyboard path: one key event into the key queue, and the check of a full
// 255-character typed line, each next to a plain copy of one 80 x 25 text page (4000 bytes).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "input/key_events.h"
#include "input/key_queue.h"
#include "input/line_input.h"
#include "runtime/rt_string.h"

namespace {

uint32_t nothingHeld() { return 0; }

void BM_PageCopy4000(benchmark::State& state) {
    std::vector<uint8_t> from(4000, 0x41), to(4000);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PageCopy4000);

// Press and release of s, then the program thread's read of the entry.
void BM_KeyDownToQueue(benchmark::State& state) {
    setKeyStateSource(nothingHeld, nothingHeld);
    resetKeyboard();
    uint8_t entry[2];
    for (auto _ : state) {
        keyDown('s');
        keyUp('s');
        takeKeyEntry(entry);
        benchmark::DoNotOptimize(entry);
    }
}
BENCHMARK(BM_KeyDownToQueue);

// The check after a keystroke on a line of 255 characters typed into a string variable.
void BM_LineCheck255String(benchmark::State& state) {
    initStringStore();
    RtString* place = newString(0, false);
    inputTypes[1] = stringTypeWord;
    inputTargets[1] = place;
    uint8_t line[255];
    std::memset(line, 'a', sizeof line);
    uint32_t level = temporaryLevel();
    for (auto _ : state) {
        benchmark::DoNotOptimize(checkTypedLine(line, 255, 1, false));
        releaseTemporaries(level, 0);
    }
    freeString(place);
}
BENCHMARK(BM_LineCheck255String);

// The same for a line of 32 numeric fields ("1234.567," repeated) into single-precision slots.
void BM_LineCheck255Numbers(benchmark::State& state) {
    static float values[33];
    for (int slot = 1; slot <= 32; ++slot) {
        inputTypes[slot] = singleTypeWord;
        inputTargets[slot] = &values[slot];
    }
    uint8_t line[255];
    for (int i = 0; i < 255; ++i) line[i] = static_cast<uint8_t>("1234.567,"[i % 9]);
    for (auto _ : state) benchmark::DoNotOptimize(checkTypedLine(line, 255, 32, false));
}
BENCHMARK(BM_LineCheck255Numbers);

}  // namespace

BENCHMARK_MAIN();
