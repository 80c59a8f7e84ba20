// SPDX-License-Identifier: GPL-2.0-or-later
// heliox4-table: the calculator's radiation model for scripts and spreadsheets. Reads the
// options, runs the mode they ask for (one day, the year, a sweep of planes, a file of sites),
// prints CSV or JSON and draws a chart if asked. No window, no runtime threads.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "model/radiation_model.h"
#include "platform/process.h"
#include "charts/cairo_chart.h"
#include "table/model_run.h"
#include "table/site_csv.h"
#include "table/sweep.h"
#include "table/table_options.h"
#include "table/table_output.h"
#include "table/weather_run.h"
#include "table/year_run.h"

namespace {

constexpr const char* toolName = "heliox4-table";
constexpr int exitOutputFailed = 1;
constexpr int exitUsage = 2;
constexpr int exitNonFinite = 3;
constexpr int exitRowsFailed = 4;

// The exit status once the output is written: a failed write wins, then refused input rows,
// then a non-finite number.
int finish(bool rowsFailed = false) {
    if (!flushOutput()) {
        std::fprintf(stderr, "%s: cannot write the output: %s\n", toolName,
                     std::strerror(outputError()));
        return exitOutputFailed;
    }
    if (rowsFailed) return exitRowsFailed;
    if (outputHadNonFinite()) {
        std::fprintf(stderr, "%s: the output holds numbers that are not finite "
                     "(inf or nan in CSV, null in JSON)\n", toolName);
        return exitNonFinite;
    }
    return 0;
}

// Draws the chart if --plot asked for one; false (with one line on stderr) if it failed.
bool plotIfAsked(const TableOptions& o, const PlotChart& chart) {
    if (!o.plotGiven) return true;
    const std::string problem = drawChart(chart, o.plotPath);
    if (problem.empty()) return true;
    std::fprintf(stderr, "%s: --plot: %s\n", toolName, problem.c_str());
    return false;
}

int runInput(const TableOptions& o) {
    const bool standardInput = o.inputPath == "-";
    const std::string name = standardInput ? "standard input" : o.inputPath;
    const int in = standardInput ? STDIN_FILENO : open(o.inputPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        std::fprintf(stderr, "%s: --input: cannot open %s: %s\n", toolName, name.c_str(),
                     std::strerror(errno));
        return exitUsage;
    }
    const SiteRunSettings settings{o.year, o.given[inMonth] ? static_cast<int>(o.values[inMonth]) : 0,
                                   o.json, !o.noRangeCheck};
    SiteRunCounts counts{};
    std::string error;
    SiteRunEnd end;
    try {
        end = runSiteCsv(in, settings, counts, error);
    } catch (const std::bad_alloc&) {
        end = SiteRunEnd::readFailed;
        error = "out of memory";
    }
    if (!standardInput) close(in);
    switch (end) {
        case SiteRunEnd::done:
        case SiteRunEnd::outputFailed: break;
        case SiteRunEnd::badHeader:
            std::fprintf(stderr, "%s: --input %s: %s\n", toolName, name.c_str(), error.c_str());
            return exitUsage;
        case SiteRunEnd::readFailed:
            flushOutput();  // the rows read before the failure
            std::fprintf(stderr, "%s: --input %s: %s\n", toolName, name.c_str(), error.c_str());
            return exitOutputFailed;
        case SiteRunEnd::tooLong:
            std::fprintf(stderr, "%s: --input %s: %s\n", toolName, name.c_str(), error.c_str());
            break;
    }
    if (counts.failed > 0 && end != SiteRunEnd::tooLong) {
        std::fprintf(stderr, "%s: %ld of %ld rows refused\n", toolName, counts.failed, counts.rows);
    }
    return finish(counts.failed > 0);
}

}  // namespace

int main(int argc, char** argv) {
    const TableOptions o = parseTableOptions(argc, argv);
    if (o.help || o.version) {
        if (o.help) {
            printTableHelp();
        } else {
            std::fputs("heliox4-table 2.1/95 (Linux)\nproject version " HELIOX4_PROJECT_VERSION "\n", stdout);
        }
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : exitOutputFailed;
    }
    if (!o.error.empty()) {
        std::fprintf(stderr, "%s: %s (try --help)\n", toolName, o.error.c_str());
        return exitUsage;
    }
    setExtendedPrecision();
    if (o.inputGiven) return runInput(o);
    if (o.weatherGiven || o.ktFromGiven) {
        PlotChart chart{};
        bool drawn = false;
        if (const int fault = runWeatherMode(o, chart, drawn)) return fault;
        const bool plotted = !drawn || plotIfAsked(o, chart);
        const int status = finish();
        return status == 0 && !plotted ? exitOutputFailed : status;
    }

    PlotChart chart{};
    if (!runModelMode(o, chart)) return finish();
    const bool plotted = plotIfAsked(o, chart);
    const int status = finish();
    return status == 0 && !plotted ? exitOutputFailed : status;
}
