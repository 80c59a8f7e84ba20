// heliox4-table: the calculator's radiation model for scripts and spreadsheets. Reads the
// options, runs the mode they ask for (one day, the year, a sweep of planes, a file of sites),
// prints CSV or JSON and draws a chart if asked. No window, no runtime threads.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/radiation_model.h"
#include "platform/process.h"
#include "table/day_table.h"
#include "table/plot_charts.h"
#include "table/site_csv.h"
#include "table/sweep.h"
#include "table/number_reading.h"
#include "table/table_options.h"
#include "table/table_output.h"
#include "table/weather_file.h"
#include "table/weather_hours.h"
#include "table/year_run.h"

namespace {

constexpr const char* toolName = "heliox4-table";
constexpr int exitOutputFailed = 1;
constexpr int exitUsage = 2;
constexpr int exitNonFinite = 3;
constexpr int exitRowsFailed = 4;  // also: a weather file's data refused
constexpr const char* monthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};

// The exit status once the output is written: a failed write wins, then refused input rows,
// then a non-finite number.
int finish(bool rowsFailed = false) {
    if (!flushOutput()) {
        std::fprintf(stderr, "%s: cannot write the output: %s\n", toolName, std::strerror(errno));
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

CalculatorState stateOf(const TableOptions& o) {
    // A fresh, all-zero state stands for the calculator's reset at the start of a cycle: the
    // model leaves the hours of the night untouched.
    CalculatorState s{};
    for (size_t i = 0; i < inputCount; ++i) s.*inputFields[i].field = o.values[i];
    return s;
}

void monthlyKt(const TableOptions& o, float kt[12]) {
    for (int m = 0; m < 12; ++m) kt[m] = o.twelveKt ? o.monthlyKt[m] : o.values[inKt];
}

int runInput(const TableOptions& o) {
    std::FILE* in = o.inputPath == "-" ? stdin : std::fopen(o.inputPath.c_str(), "r");
    if (in == nullptr) {
        std::fprintf(stderr, "%s: --input: cannot open %s: %s\n", toolName, o.inputPath.c_str(),
                     std::strerror(errno));
        return exitUsage;
    }
    const SiteRunSettings settings{o.year, o.given[inMonth] ? static_cast<int>(o.values[inMonth]) : 0,
                                   o.json, !o.noRangeCheck};
    SiteRunCounts counts{};
    std::string error;
    const bool read = runSiteCsv(in, settings, counts, error);
    if (in != stdin) std::fclose(in);
    if (!read) {
        std::fprintf(stderr, "%s: --input: %s\n", toolName, error.c_str());
        return exitUsage;
    }
    if (counts.failed > 0) {
        std::fprintf(stderr, "%s: %ld of %ld rows refused\n", toolName, counts.failed, counts.rows);
    }
    return finish(counts.failed > 0);
}

// Reads the weather file of option (--weather or --kt-from); on failure one line on stderr and
// the exit status in status: 2 cannot open or not a format read, 4 refused data, 1 read error.
bool loadWeather(const std::string& path, const char* option, WeatherYear& year, int& status) {
    std::FILE* in = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        std::fprintf(stderr, "%s: %s: cannot open %s: %s\n", toolName, option, path.c_str(), std::strerror(errno));
        status = exitUsage;
        return false;
    }
    WeatherProblem problem{};
    const bool read = readWeatherStream(in, year, problem);
    if (in != stdin) std::fclose(in);
    if (read) return true;
    const std::string shown = path == "-" ? "standard input" : path;
    if (problem.line > 0) {
        std::fprintf(stderr, "%s: %s: %s: line %ld: %s\n", toolName, option, shown.c_str(), problem.line,
                     problem.message.c_str());
    } else {
        std::fprintf(stderr, "%s: %s: %s: %s\n", toolName, option, shown.c_str(), problem.message.c_str());
    }
    status = problem.fault == WeatherFault::readError       ? exitOutputFailed
             : problem.fault == WeatherFault::unknownFormat ? exitUsage
                                                            : exitRowsFailed;
    return false;
}

// One line on stderr per month lacking hours: how many, the first, and whether the month is
// flagged incomplete in the output.
void reportGaps(const WeatherYear& year, const WeatherSky& sky, const char* option) {
    const char* where = year.format == WeatherFormat::pvgisJson ? "tmy_hourly element" : "line";
    for (int m = 0; m < 12; ++m) {
        const MonthGaps& g = sky.months[m];
        if (g.missing > 0) {
            const bool flagged = g.missingDaylight > 0.10 * g.daylight;
            std::fprintf(stderr,
                         "%s: %s: %s: %d hours without global horizontal irradiance (%d of its %d "
                         "daylight hours), the first at %s %ld; left out of the sums%s\n",
                         toolName, option, monthNames[m], g.missing, g.missingDaylight, g.daylight, where,
                         g.firstLine, flagged ? "; the month is flagged incomplete" : "");
        }
        if (g.modelled > 0) {
            std::fprintf(stderr,
                         "%s: %s: %s: %d hours without the file's diffuse or beam normal, the first at "
                         "%s %ld, take the correlation's\n",
                         toolName, option, monthNames[m], g.modelled, where, g.firstModelledLine);
        }
    }
}

int runKtFrom(const TableOptions& o) {
    WeatherYear year;
    int status = 0;
    if (!loadWeather(o.ktFromPath, "--kt-from", year, status)) return status;
    WeatherSky sky;
    std::vector<SunVector> scratch;
    skyOfYear(year, DiffuseSource::model, sky, scratch);
    reportGaps(year, sky, "--kt-from");
    double kt[12];
    monthlyClearness(year, sky, kt);
    for (int m = 0; m < 12; ++m) {
        if (m > 0) outText(",");
        // Three decimals: what the form takes and more than a month's KT is known to.
        outFloat(static_cast<float>(std::round(kt[m] * 1000) / 1000));
    }
    outText("\n");
    return finish();
}

int runWeather(const TableOptions& o) {
    WeatherYear year;
    int status = 0;
    if (!loadWeather(o.weatherPath, "--weather", year, status)) return status;
    WeatherSky sky;
    std::vector<SunVector> scratch;
    skyOfYear(year, o.diffuseMeasured ? DiffuseSource::measured : DiffuseSource::model, sky, scratch);
    reportGaps(year, sky, "--weather");

    const int onlyMonth = o.given[inMonth] ? static_cast<int>(o.values[inMonth]) : 0;
    CalculatorState inputs = stateOf(o);
    inputs.latitude = static_cast<float>(year.site.latitude);
    const PlaneView plane = planeViewOf(inputs.planeSlope, inputs.planeAzimuth, inputs.groundReflectance);
    const std::string site = std::string(weatherFormatName(year.format)) + " weather year at latitude " +
                             floatText(static_cast<float>(year.site.latitude)) + "\xC2\xB0, longitude " +
                             floatText(static_cast<float>(year.site.longitude)) + "\xC2\xB0";
    bool plotted = true;
    if (o.sweepGiven) {
        SweepRequest request{inputs, {}, true, onlyMonth, o.grid, o.threads, &year, &sky};
        std::vector<SweepPoint> points;
        runSweep(request, points);
        if (o.json) {
            writeSweepJson(points, o.best, request);
        } else {
            writeSweepCsv(points, o.best);
        }
        PlotChart chart = sweepChart(points, request);
        chart.subtitle = site + ", reflectance " + floatText(inputs.groundReflectance);
        plotted = plotIfAsked(o, chart);
    } else if (o.hourly) {
        if (o.json) {
            writeHourlyJson(year, sky, plane, onlyMonth);
        } else {
            writeHourlyCsv(year, sky, plane, onlyMonth);
        }
    } else {
        YearResult result;
        weatherYearOnPlane(year, sky, plane, onlyMonth, result);
        if (o.json) {
            outText("{\n  \"inputs\": {");
            writeWeatherSiteJson(year);
            outText(", \"azimuth\": ");
            outJsonFloat(inputs.planeAzimuth);
            outText(", \"slope\": ");
            outJsonFloat(inputs.planeSlope);
            outText(", \"reflectance\": ");
            outJsonFloat(inputs.groundReflectance);
            outText(o.diffuseMeasured ? ", \"diffuse\": \"measured\"" : ", \"diffuse\": \"model\"");
            if (onlyMonth != 0) {
                outText(", \"month\": ");
                outInt(onlyMonth);
            }
            outText("},\n");
            writeYearJsonRows(result);
        } else {
            writeYearCsv(result);
        }
        const float kt[12] = {};
        PlotChart chart = yearChart(result, inputs, kt, false, onlyMonth);
        chart.subtitle = site + ", slope " + floatText(inputs.planeSlope) + "\xC2\xB0, azimuth " +
                         floatText(inputs.planeAzimuth) + "\xC2\xB0";
        plotted = plotIfAsked(o, chart);
    }
    const int done = finish();
    return done == 0 && !plotted ? exitOutputFailed : done;
}

}  // namespace

int main(int argc, char** argv) {
    const TableOptions o = parseTableOptions(argc, argv);
    if (o.help) {
        printTableHelp();
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : exitOutputFailed;
    }
    if (!o.error.empty()) {
        std::fprintf(stderr, "%s: %s (try --help)\n", toolName, o.error.c_str());
        return exitUsage;
    }
    setExtendedPrecision();
    if (o.inputGiven) return runInput(o);
    if (o.ktFromGiven) return runKtFrom(o);
    if (o.weatherGiven) return runWeather(o);

    const int onlyMonth = o.year && o.given[inMonth] ? static_cast<int>(o.values[inMonth]) : 0;
    float kt[12];
    monthlyKt(o, kt);
    bool plotted = true;
    if (o.sweepGiven) {
        SweepRequest request{stateOf(o), {}, o.year, onlyMonth, o.grid, o.threads, nullptr, nullptr};
        std::copy(kt, kt + 12, request.kt);
        std::vector<SweepPoint> points;
        runSweep(request, points);
        if (o.json) {
            writeSweepJson(points, o.best, request);
        } else {
            writeSweepCsv(points, o.best);
        }
        plotted = plotIfAsked(o, sweepChart(points, request));
    } else if (o.year) {
        const CalculatorState plane = stateOf(o);
        YearResult year;
        std::vector<CalculatorState> scratch;
        runYear(plane, kt, onlyMonth, year, scratch);
        if (o.json) {
            writeYearJson(year, plane, kt, o.twelveKt, onlyMonth);
        } else {
            writeYearCsv(year);
        }
        plotted = plotIfAsked(o, yearChart(year, plane, kt, o.twelveKt, onlyMonth));
    } else {
        CalculatorState state = stateOf(o);
        computeHourlyRadiation(state);
        if (o.json) {
            writeDayJson(state);
        } else {
            writeDayCsv(state);
        }
        plotted = plotIfAsked(o, dayChart(state));
    }
    const int status = finish();
    return status == 0 && !plotted ? exitOutputFailed : status;
}
