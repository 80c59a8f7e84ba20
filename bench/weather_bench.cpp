// SPDX-License-Identifier: GPL-2.0-or-later
// heliox4-table's weather years in process, on the synthetic clear-sky year: reading each format,
// the hour pipeline (the sun, kt, the diffuse split, one plane) with the sun taken afresh every
// hour as its reference, the plane alone, and the whole of read-and-compute for one plane.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "solar/solar_position.h"
#include "weather/weather_file.h"
#include "solar/weather_hours.h"
#include "tests/support/weather_year_maker.h"

namespace {

const std::string& madeText(int format) {
    static const std::string texts[] = {madeEpw(MadeSite{}, false), madePvgisCsv(MadeSite{}), madePvgisJson(MadeSite{}),
                                        madeTmy3(MadeSite{})};
    return texts[format];
}

WeatherYear madeYear() {
    WeatherYear year{};
    WeatherProblem problem{};
    readWeatherText(madeText(0), year, problem);
    return year;
}

// Reading alone, a format per argument: 0 EPW, 1 PVGIS CSV, 2 PVGIS JSON, 3 TMY3.
void BM_WeatherRead(benchmark::State& bench) {
    const std::string& text = madeText(static_cast<int>(bench.range(0)));
    WeatherYear year{};
    WeatherProblem problem{};
    for (auto _ : bench) {
        if (!readWeatherText(text, year, problem)) bench.SkipWithError(problem.message.c_str());
        benchmark::DoNotOptimize(year.hours.data());
    }
    bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations() * text.size()));
}
BENCHMARK(BM_WeatherRead)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The hour pipeline for one plane: the sun of 8760 hours, kt and the diffuse split, the plane and
// the day, month and year sums (goal <= 0.3 ms).
void BM_WeatherHourPipeline(benchmark::State& bench) {
    const WeatherYear year = madeYear();
    const PlaneView plane = planeViewOf(30, 0, 0.2);
    WeatherSky sky;
    std::vector<SunVector> scratch;
    YearResult result;
    for (auto _ : bench) {
        skyOfYear(year, DiffuseSource::model, sky, scratch);
        weatherYearOnPlane(year, sky, plane, 0, result);
        benchmark::DoNotOptimize(result.whole.total);
    }
}
BENCHMARK(BM_WeatherHourPipeline)->Unit(benchmark::kMicrosecond);

// Reference: the sun of the 8760 hours with every sine and cosine taken afresh.
void BM_SunEveryHourAfresh(benchmark::State& bench) {
    const WeatherYear year = madeYear();
    std::vector<SunVector> suns(year.hours.size());
    for (auto _ : bench) {
        for (size_t i = 0; i < year.hours.size(); ++i) suns[i] = sunAt(year.hours[i].moment, 40.45, -3.55);
        benchmark::DoNotOptimize(suns.data());
    }
}
BENCHMARK(BM_SunEveryHourAfresh)->Unit(benchmark::kMicrosecond);

// The sun of the 8760 hours as the pipeline takes it (rotations between restarts).
void BM_SunForMoments(benchmark::State& bench) {
    const WeatherYear year = madeYear();
    std::vector<int64_t> moments;
    for (const WeatherHour& h : year.hours) moments.push_back(h.moment);
    std::vector<SunVector> suns(moments.size());
    for (auto _ : bench) {
        sunForMoments(moments.data(), moments.size(), 40.45, -3.55, suns.data());
        benchmark::DoNotOptimize(suns.data());
    }
}
BENCHMARK(BM_SunForMoments)->Unit(benchmark::kMicrosecond);

// One more plane of a sweep: the year's total from the sky already worked out.
void BM_WeatherPlaneTotal(benchmark::State& bench) {
    const WeatherYear year = madeYear();
    WeatherSky sky;
    std::vector<SunVector> scratch;
    skyOfYear(year, DiffuseSource::model, sky, scratch);
    double slope = 0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(weatherTotalOnPlane(year, sky, planeViewOf(slope, 15, 0.2), 0));
        slope = slope < 90 ? slope + 5 : 0;
    }
}
BENCHMARK(BM_WeatherPlaneTotal)->Unit(benchmark::kMicrosecond);

// Read an EPW year and compute it for one plane (goal <= 3 ms).
void BM_WeatherReadAndYear(benchmark::State& bench) {
    const std::string& text = madeText(0);
    const PlaneView plane = planeViewOf(30, 0, 0.2);
    WeatherYear year{};
    WeatherProblem problem{};
    WeatherSky sky;
    std::vector<SunVector> scratch;
    YearResult result;
    for (auto _ : bench) {
        readWeatherText(text, year, problem);
        skyOfYear(year, DiffuseSource::model, sky, scratch);
        weatherYearOnPlane(year, sky, plane, 0, result);
        benchmark::DoNotOptimize(result.whole.total);
    }
}
BENCHMARK(BM_WeatherReadAndYear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
