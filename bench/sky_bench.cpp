// SPDX-License-Identifier: GPL-2.0-or-later
// The sky models in process, on the synthetic clear-sky year: the hours' sky (the sun, the split,
// the model's shares, the horizon's flags) and one plane's year for each model (goal: Perez
// within 1.5 times the isotropic sky), and the 19 x 13 sweep's planes under Perez and a horizon
// (each plane's hidden share and its year).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "solar/weather_hours.h"
#include "tests/support/weather_year_maker.h"
#include "weather/horizon_file.h"

namespace {

const WeatherYear& madeYear() {
    static const WeatherYear year = [] {
        WeatherYear y{};
        WeatherProblem problem{};
        readWeatherText(madeEpw(MadeSite{}, false), y, problem);
        return y;
    }();
    return year;
}

const HorizonProfile& madeHorizon() {
    static const HorizonProfile profile = [] {
        HorizonProfile p;
        std::string problem;
        readHorizonList("5,8,12,15,10,6,4,3,2,2,3,5,7,9,6,4", p, problem);
        return p;
    }();
    return profile;
}

// Argument: 0 isotropic, 1 Hay-Davies, 2 Perez.
void BM_SkyYearOnePlane(benchmark::State& bench) {
    const SkyModel model = static_cast<SkyModel>(bench.range(0));
    const WeatherYear& year = madeYear();
    WeatherSky sky;
    std::vector<SunVector> scratch;
    YearResult result;
    for (auto _ : bench) {
        skyOfYear(year, SkyChoice{DiffuseSource::model, model, nullptr, 0}, sky, scratch);
        weatherYearOnPlane(year, sky, planeViewUnder(sky, 30, 0, 0.2), 0, result);
        benchmark::DoNotOptimize(result.whole.total);
    }
}
BENCHMARK(BM_SkyYearOnePlane)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The sweep's 247 planes on one thread, the sky worked once: Perez, with and without a horizon.
void BM_SweepPlanes(benchmark::State& bench) {
    const WeatherYear& year = madeYear();
    WeatherSky sky;
    std::vector<SunVector> scratch;
    skyOfYear(year, SkyChoice{DiffuseSource::model, SkyModel::perez, bench.range(0) != 0 ? &madeHorizon() : nullptr, 0},
              sky, scratch);
    for (auto _ : bench) {
        double sum = 0;
        for (int s = 0; s <= 90; s += 5) {
            for (int a = -90; a <= 90; a += 15) sum += weatherTotalOnPlane(year, sky, planeViewUnder(sky, s, a, 0.2), 0);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SweepPlanes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
