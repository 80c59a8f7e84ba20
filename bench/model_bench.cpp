// SPDX-License-Identifier: GPL-2.0-or-later
// Cost of one run of the radiation model: 24 hours with their sines, cosines and sums.
#include <benchmark/benchmark.h>

#include "model/radiation_model.h"
#include "platform/process.h"
#include "tests/support/worked_example.h"

namespace {

void BM_ComputeHourlyRadiation(benchmark::State& bench) {
    setExtendedPrecision();
    const RadiationState inputs = workedExampleInputs();
    for (auto _ : bench) {
        RadiationState s = inputs;
        computeHourlyRadiation(s);
        benchmark::DoNotOptimize(s.dailyMJ);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComputeHourlyRadiation);

// Latitudes from pole to pole: sunlit hours vary from 0 to 24.
void BM_ComputeHourlyRadiationAcrossLatitudes(benchmark::State& bench) {
    setExtendedPrecision();
    RadiationState inputs = workedExampleInputs();
    float latitude = -90;
    for (auto _ : bench) {
        RadiationState s = inputs;
        s.latitude = latitude;
        latitude = latitude >= 90 ? -90 : latitude + 1;
        computeHourlyRadiation(s);
        benchmark::DoNotOptimize(s.dailyMJ);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComputeHourlyRadiationAcrossLatitudes);

}  // namespace

BENCHMARK_MAIN();
