// SPDX-License-Identifier: GPL-2.0-or-later
// A PV system on a weather year in process, on the synthetic clear-sky year: the year on one
// plane as --weather works it, without and with --pv (goal: with it at most 1.5 times without),
// both from the file's text and from the read year; the chain alone per hour; one more plane of a
// --pv sweep. On a shared machine compare the least processor time of several repetitions:
//   build/bench/pv_bench --benchmark_repetitions=15
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "solar/pv_system.h"
#include "solar/pv_year.h"
#include "solar/weather_hours.h"
#include "tests/support/weather_year_maker.h"
#include "weather/weather_file.h"

namespace {

const std::string& madeText() {
    static const std::string text = madeEpw(MadeSite{}, false);
    return text;
}

const PvSystem fiveKw = pvSystemOf(5, pvwattsDefaultGammaPercent, 14.08, pvwattsDefaultDcAcRatio, PvMount::openRack);

// The year on one plane: sky and rows, with the PV rows too for a first argument of 1; from the
// file's text (read in the loop) for a second argument of 1, else from the year already read.
void BM_PvYear(benchmark::State& bench) {
    const bool pv = bench.range(0) != 0, fromText = bench.range(1) != 0;
    const PlaneView plane = planeViewOf(30, 0, 0.2);
    WeatherYear year{};
    WeatherProblem problem{};
    if (!fromText) readWeatherText(madeText(), year, problem);
    WeatherSky sky;
    std::vector<SunVector> scratch;
    YearResult result;
    PvYearResult pvResult;
    for (auto _ : bench) {
        if (fromText) readWeatherText(madeText(), year, problem);
        skyOfYear(year, DiffuseSource::model, sky, scratch);
        weatherYearOnPlane(year, sky, plane, 0, result);
        if (pv) pvYearOnPlane(year, sky, plane, fiveKw, 0, pvResult);
        benchmark::DoNotOptimize(result.whole.total);
        benchmark::DoNotOptimize(pvResult.whole.acWh);
    }
}
BENCHMARK(BM_PvYear)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"pv", "text"})->Unit(benchmark::kMicrosecond);

// The chain alone on a sunlit hour.
void BM_PvHour(benchmark::State& bench) {
    PlaneHour plane{};
    plane.direct = 600, plane.diffuse = 150, plane.reflected = 15, plane.total = 765, plane.cosIncidence = 0.8;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(plane);
        benchmark::DoNotOptimize(pvHourOf(plane, 18, 2.5, fiveKw));
    }
}
BENCHMARK(BM_PvHour);

// One more plane of a --pv sweep: the year's sums from the sky already worked out, beside the
// plane's total alone.
void BM_PvPlaneTotal(benchmark::State& bench) {
    const bool pv = bench.range(0) != 0;
    WeatherYear year{};
    WeatherProblem problem{};
    readWeatherText(madeText(), year, problem);
    WeatherSky sky;
    std::vector<SunVector> scratch;
    skyOfYear(year, DiffuseSource::model, sky, scratch);
    double slope = 0;
    for (auto _ : bench) {
        const PlaneView plane = planeViewOf(slope, 15, 0.2);
        if (pv) {
            benchmark::DoNotOptimize(pvTotalOnPlane(year, sky, plane, fiveKw, 0).acWh);
        } else {
            benchmark::DoNotOptimize(weatherTotalOnPlane(year, sky, plane, 0));
        }
        slope = slope < 90 ? slope + 5 : 0;
    }
}
BENCHMARK(BM_PvPlaneTotal)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
