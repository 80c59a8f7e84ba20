// SPDX-License-Identifier: GPL-2.0-or-later
// Cost of formatting one single with a picture, beside snprintf("%8.2f") of the same values in
// the same run: compare them within one run, interleaved, e.g.
//   picture_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// The exact digits the picture rounds on are measured alone as well.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "console/picture_format.h"
#include "runtime/rt_string.h"

namespace {

constexpr float benchValues[] = {632.92f, 12.0f, 0.0f, 1905.87f, 8.69f, 79.85f, 5527.93f, 238.84f};
constexpr int benchValueCount = sizeof benchValues / sizeof benchValues[0];

void formatWithPicture(benchmark::State& state, const char* picture) {
    const auto* p = reinterpret_cast<const uint8_t*>(picture);
    const auto length = static_cast<int32_t>(std::strlen(picture));
    uint8_t bytes[512];
    int i = 0;
    for (auto _ : state) {
        PictureBuffer out{bytes, 0, sizeof bytes};
        PictureStep step = pictureFormatSingle(p, length, benchValues[i], 0, &out);
        benchmark::DoNotOptimize(step);
        benchmark::DoNotOptimize(bytes);
        i = (i + 1) % benchValueCount;
    }
}

void BM_PictureReportField(benchmark::State& state) { formatWithPicture(state, ": #####.##  "); }
void BM_PictureScreenField(benchmark::State& state) { formatWithPicture(state, "####.#"); }

// The runtime operation on string values: a fresh string variable takes the field's text.
void BM_FormatSingleString(benchmark::State& state) {
    initStringStore();
    static const char pictureText[] = ": #####.##  ";
    RtString picture{};
    picture.text = reinterpret_cast<uint8_t*>(const_cast<char*>(pictureText));
    picture.length = static_cast<int32_t>(std::strlen(pictureText));
    picture.isReadOnly = 1;
    int i = 0;
    for (auto _ : state) {
        RtString* out = newString(0, true);
        int32_t next = formatSingle(&picture, benchValues[i], 0, out);
        benchmark::DoNotOptimize(next);
        benchmark::DoNotOptimize(out->text[0]);
        freeString(out);
        i = (i + 1) % benchValueCount;
    }
}

void BM_SnprintfFixed(benchmark::State& state) {
    char text[64];
    int i = 0;
    for (auto _ : state) {
        int n = std::snprintf(text, sizeof text, "%8.2f", static_cast<double>(benchValues[i]));
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(text);
        i = (i + 1) % benchValueCount;
    }
}

// The exact expansion alone, to show where the picture's time goes.
void BM_DecimalFormOnly(benchmark::State& state) {
    DecimalForm form;
    int i = 0;
    for (auto _ : state) {
        bool ok = decimalFromSingle(benchValues[i], &form);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(form);
        i = (i + 1) % benchValueCount;
    }
}

BENCHMARK(BM_PictureReportField);
BENCHMARK(BM_PictureScreenField);
BENCHMARK(BM_FormatSingleString);
BENCHMARK(BM_SnprintfFixed);
BENCHMARK(BM_DecimalFormOnly);

}  // namespace

BENCHMARK_MAIN();
