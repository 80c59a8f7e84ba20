// Cost of formatting one single with a picture, beside snprintf("%8.2f") of the same value in
// the same run. The picture's cost is dominated by the exact "% .255E" expansion it rounds on.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "console/picture_format.h"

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
BENCHMARK(BM_SnprintfFixed);
BENCHMARK(BM_DecimalFormOnly);

}  // namespace

BENCHMARK_MAIN();
