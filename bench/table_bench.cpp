// SPDX-License-Identifier: GPL-2.0-or-later
// heliox4-table's costs in process, each beside its reference in the same run: a year on one
// plane against 365 single-day runs of the model, the 19 x 13 sweep of the year on one thread
// and on every core, the input CSV streamed from a file, and the shortest-float formatting that
// the output spends its time on.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/radiation_model.h"
#include "platform/process.h"
#include "table/site_csv.h"
#include "table/sweep.h"
#include "table/table_output.h"
#include "table/year_run.h"
#include "tests/support/worked_example.h"

namespace {

// The worked example's place and plane; the day is set by each run.
RadiationState plane() {
    RadiationState s = workedExampleInputs();
    s.dayOfMonth = 0;
    s.month = 0;
    return s;
}

// Reference: one day, the calculator's single run.
void BM_SingleDay(benchmark::State& bench) {
    setExtendedPrecision();
    const RadiationState in = workedExampleInputs();
    for (auto _ : bench) {
        RadiationState s = in;
        computeHourlyRadiation(s);
        benchmark::DoNotOptimize(s.dailyMJ);
    }
}
BENCHMARK(BM_SingleDay);

// Reference: the year as 365 single runs.
void BM_YearAsSingleDays(benchmark::State& bench) {
    setExtendedPrecision();
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (auto _ : bench) {
        float sum = 0;
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= lengths[m - 1]; ++d) {
                RadiationState s = plane();
                s.month = static_cast<float>(m);
                s.dayOfMonth = static_cast<float>(d);
                computeHourlyRadiation(s);
                sum += s.dailyMJ;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_YearAsSingleDays)->Unit(benchmark::kMillisecond);

// The year as --year runs it: one batch, then the month and year sums. Goal: <= 0.5 ms.
void BM_Year(benchmark::State& bench) {
    setExtendedPrecision();
    const float kt[12] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    YearResult year;
    std::vector<RadiationState> scratch;
    for (auto _ : bench) {
        runYear(plane(), kt, 0, year, scratch);
        benchmark::DoNotOptimize(year.whole.mj);
    }
}
BENCHMARK(BM_Year)->Unit(benchmark::kMillisecond);

// 19 slopes x 13 azimuths over the year; the argument is the thread count (0 = every core).
// Goal: <= 0.5 s.
void BM_SweepYear(benchmark::State& bench) {
    SweepRequest r{plane(), {}, true, 0, {}, static_cast<int>(bench.range(0)), nullptr, nullptr};
    for (float& k : r.kt) k = 0.5f;
    r.grid.slope = {true, 0, 90, 5, 19};
    r.grid.azimuth = {true, -90, 90, 15, 13};
    std::vector<SweepPoint> points;
    for (auto _ : bench) {
        runSweep(r, points);
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_SweepYear)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Standard output to /dev/null while fn runs, so the benchmark's own report stays readable.
template <typename Fn>
void toNull(Fn fn) {
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    fn();
    flushOutput();
    dup2(saved, 1);
    close(saved);
}

// --input streamed from a file of 20,000 site-days, one thread. Goal: >= 200,000 rows/s.
void BM_InputRows(benchmark::State& bench) {
    setExtendedPrecision();
    const std::string path = "/tmp/heliox4_table_bench_sites.csv";
    constexpr int rows = 20000;
    if (std::FILE* f = std::fopen(path.c_str(), "w")) {
        std::fprintf(f, "place,latitude,day,month,azimuth,slope,reflectance,kt\n");
        for (int i = 0; i < rows; ++i) {
            std::fprintf(f, "Site %d,%.2f,%d,%d,%d,%d,0.2,%.2f\n", i, -60 + (i % 1200) * 0.1,
                         1 + i % 28, 1 + i % 12, (i % 13) * 15 - 90, (i % 19) * 5, 0.3 + (i % 50) * 0.01);
        }
        std::fclose(f);
    }
    const SiteRunSettings settings{false, 0, false, true};
    for (auto _ : bench) {
        const int in = open(path.c_str(), O_RDONLY);
        SiteRunCounts counts{};
        std::string error;
        toNull([&] { runSiteCsv(in, settings, counts, error); });
        close(in);
        benchmark::DoNotOptimize(counts.rows);
    }
    bench.SetItemsProcessed(bench.iterations() * rows);
    std::remove(path.c_str());
}
BENCHMARK(BM_InputRows)->Unit(benchmark::kMillisecond);

// The output's shortest round-trip floats: 1,000 values of the kind a table holds.
void BM_FormatFloats(benchmark::State& bench) {
    std::vector<float> values;
    for (int i = 0; i < 1000; ++i) values.push_back(static_cast<float>(i) * 1.37913f + 0.000123f * i);
    for (auto _ : bench) {
        toNull([&] {
            for (float v : values) {
                outFloat(v);
                outText(",");
            }
        });
    }
    bench.SetItemsProcessed(bench.iterations() * 1000);
}
BENCHMARK(BM_FormatFloats);

}  // namespace

BENCHMARK_MAIN();
