// Cost of one run of the radiation model: 24 hours with their sines, cosines and sums.
#include <benchmark/benchmark.h>

#include "model/radiation_model.h"
#include "platform/process.h"

namespace {

CalculatorState workedExample() {
    CalculatorState s{};
    s.latitude = 40;
    s.dayOfMonth = 21;
    s.month = 6;
    s.planeAzimuth = 0;
    s.planeSlope = 30;
    s.groundReflectance = 0.2f;
    s.clearnessIndex = 0.5f;
    return s;
}

void BM_ComputeHourlyRadiation(benchmark::State& bench) {
    setExtendedPrecision();
    const CalculatorState inputs = workedExample();
    for (auto _ : bench) {
        CalculatorState s = inputs;
        computeHourlyRadiation(s);
        benchmark::DoNotOptimize(s.dailyMJ);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComputeHourlyRadiation);

// Latitudes from pole to pole: sunlit hours vary from 0 to 24.
void BM_ComputeHourlyRadiationAcrossLatitudes(benchmark::State& bench) {
    setExtendedPrecision();
    CalculatorState inputs = workedExample();
    float latitude = -90;
    for (auto _ : bench) {
        CalculatorState s = inputs;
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
