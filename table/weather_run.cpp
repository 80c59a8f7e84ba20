// SPDX-License-Identifier: GPL-2.0-or-later
#include "table/weather_run.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "table/number_reading.h"
#include "solar/pv_year.h"
#include "table/plot_charts.h"
#include "table/pv_output.h"
#include "table/sweep.h"
#include "table/table_output.h"
#include "table/weather_output.h"
#include "weather/weather_file.h"
#include "solar/timing_check.h"
#include "solar/weather_hours.h"
#include "table/year_run.h"
#include "weather/horizon_file.h"

namespace {

constexpr const char* weatherToolName = "heliox4-table";
constexpr int exitReadFailed = 1;
// A status of 2 is also returned by runWeather when the --horizon profile cannot be used.
constexpr int exitNotRead = 2;
constexpr int exitDataRefused = 4;
constexpr const char* monthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};

// Reads the weather file of option (--weather or --kt-from); on failure one line on stderr and
// the exit status in status: 2 cannot open or not a format read, 4 refused data, 1 read error.
bool loadWeather(const std::string& path, const char* option, WeatherYear& year, int& status) {
    // "-" reads standard input, which is never closed here. A path that cannot be opened gives
    // status 1 (exitReadFailed).
    std::FILE* in = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        std::fprintf(stderr, "%s: %s: cannot open %s: %s\n", weatherToolName, option, path.c_str(), std::strerror(errno));
        status = exitReadFailed;
        return false;
    }
    // problem.line is positive only when the reader could name a line; otherwise the message is
    // printed without one.
    WeatherProblem problem{};
    const bool read = readWeatherStream(in, year, problem);
    if (in != stdin) std::fclose(in);
    if (read) return true;
    const std::string shown = path == "-" ? "standard input" : path;
    if (problem.line > 0) {
        std::fprintf(stderr, "%s: %s: %s: line %ld: %s\n", weatherToolName, option, shown.c_str(), problem.line,
                     problem.message.c_str());
    } else {
        std::fprintf(stderr, "%s: %s: %s: %s\n", weatherToolName, option, shown.c_str(), problem.message.c_str());
    }
    // A read error or running out of memory gives 1 and an unknown format gives 2. Every other
    // fault counts as refused data and gives 4.
    status = problem.fault == WeatherFault::readError || problem.fault == WeatherFault::outOfMemory ? exitReadFailed
             : problem.fault == WeatherFault::unknownFormat                                       ? exitNotRead
                                                                                                  : exitDataRefused;
    return false;
}

// One line on stderr per month lacking hours: how many, the first, and whether the month is
// flagged incomplete in the output.
void reportGaps(const WeatherYear& year, const WeatherSky& sky, const char* option) {
    // Names the unit a position refers to in the messages: an element of the tmy_hourly array for
    // PVGIS JSON, a line for every other format.
    const char* where = year.format == WeatherFormat::pvgisJson ? "tmy_hourly element" : "line";
    for (int m = 0; m < 12; ++m) {
        const MonthGaps& g = sky.months[m];
        if (g.missing > 0) {
            // The month is flagged when its missing daylight hours are more than incompleteShare
            // of its daylight hours. Missing hours at night never flag a month.
            const bool flagged = g.missingDaylight > incompleteShare * g.daylight;
            std::fprintf(stderr,
                         "%s: %s: %s: %d hours without global horizontal irradiance (%d of its %d "
                         "daylight hours), the first at %s %ld; left out of the sums%s\n",
                         weatherToolName, option, monthNames[m], g.missing, g.missingDaylight, g.daylight, where,
                         g.firstLine, flagged ? "; the month is flagged incomplete" : "");
        }
        if (g.inconsistent > 0) {
            std::fprintf(stderr,
                         "%s: %s: %s: %d hours whose diffuse exceeds the global (by more than 5%% + 5 W/m2) "
                         "or whose beam normal exceeds the extraterrestrial, the first at %s %ld, take the "
                         "correlation's\n",
                         weatherToolName, option, monthNames[m], g.inconsistent, where, g.firstInconsistentLine);
        }
        if (g.modelled > 0) {
            std::fprintf(stderr,
                         "%s: %s: %s: %d hours without the file's diffuse or beam normal, the first at "
                         "%s %ld, take the correlation's\n",
                         weatherToolName, option, monthNames[m], g.modelled, where, g.firstModelledLine);
        }
    }
}

// What the PV chain takes in place of the air temperature and wind the file lacks: one line when
// the format has none at all, else one per month lacking some hours'.
void reportPvWeatherGaps(const WeatherYear& year, const char* option) {
    if (!year.hasTemperature || !year.hasWind) {
        const bool neither = !year.hasTemperature && !year.hasWind;
        // The message names what is absent and the value put in its place: 20 degrees C for the
        // air temperature, 1 m/s for the wind.
        std::fprintf(stderr, "%s: %s: the file carries no %s; --pv takes %s for every hour\n", weatherToolName, option,
                     neither ? "air temperature or wind speed" : year.hasWind ? "air temperature" : "wind speed",
                     neither ? "20 degrees C and 1 m/s" : year.hasWind ? "20 degrees C" : "1 m/s");
    }
    const char* where = year.format == WeatherFormat::pvgisJson ? "tmy_hourly element" : "line";
    PvWeatherGaps gaps[12];
    pvWeatherGapsOf(year, gaps);
    for (int m = 0; m < 12; ++m) {
        const PvWeatherGaps& g = gaps[m];
        if (g.temperature > 0) {
            std::fprintf(stderr, "%s: %s: %s: %d hours without air temperature, the first at %s %ld; --pv takes "
                         "20 degrees C\n", weatherToolName, option, monthNames[m], g.temperature, where,
                         g.firstTemperatureLine);
        }
        if (g.wind > 0) {
            std::fprintf(stderr, "%s: %s: %s: %d hours without wind speed, the first at %s %ld; --pv takes 1 m/s\n",
                         weatherToolName, option, monthNames[m], g.wind, where, g.firstWindLine);
        }
    }
}

// A horizon file is read whole up to this size: a profile of 3600 points is far smaller.
constexpr size_t horizonFileLimit = 1 << 20;

// --horizon's profile: the list itself, or the file it names; on failure one line on stderr.
bool loadHorizon(const std::string& given, HorizonProfile& profile) {
    std::string problem;
    // A value that looks like a list is read as the profile itself; any other value is taken as a
    // file name.
    if (looksLikeHorizonList(given)) {
        if (readHorizonList(given, profile, problem)) return true;
        std::fprintf(stderr, "%s: --horizon: %s\n", weatherToolName, problem.c_str());
        return false;
    }
    std::FILE* in = std::fopen(given.c_str(), "rb");
    if (in == nullptr) {
        std::fprintf(stderr, "%s: --horizon: cannot open %s: %s\n", weatherToolName, given.c_str(), std::strerror(errno));
        return false;
    }
    std::string text;
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0 && text.size() <= horizonFileLimit) text.append(buffer, n);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        problem = "cannot read the file";
    } else if (text.size() > horizonFileLimit) {
        problem = "longer than 1 MiB: not a horizon";
    } else if (readHorizonText(text, profile, problem)) {
        return true;
    }
    std::fprintf(stderr, "%s: --horizon: %s: %s\n", weatherToolName, given.c_str(), problem.c_str());
    return false;
}

// One line when the file's light stands notably off the moments it is worked at.
void reportTiming(const WeatherYear& year, const WeatherSky& sky) {
    const double shift = estimateTimeShift(year, sky);
    // The negated test also returns silently for a NaN shift. The 1e-9 tolerance lets a shift that
    // equals the threshold, apart from rounding, still be reported.
    if (!(std::fabs(shift) >= timingNotableShift - 1e-9)) return;
    std::fprintf(stderr,
                 "%s: --weather: the irradiance looks %.1f h %s than the moments it is worked at (the "
                 "clearest days' mornings and afternoons balance there); --time-shift %.1f would move it\n",
                 weatherToolName, std::fabs(shift), shift > 0 ? "later" : "earlier", shift);
}

// Uses the model's diffuse and no plane, then prints the twelve monthly KT values on one
// comma-separated line, e.g. 0.4567 is written as 0.457.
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
    return 0;
}

int runWeather(const TableOptions& o, PlotChart& chart, bool& drawn) {
    HorizonProfile horizon;
    // The horizon is read before the weather, so a bad profile stops the run before a large
    // weather file, or standard input, is consumed.
    if (o.horizonGiven && !loadHorizon(o.horizon, horizon)) return exitNotRead;
    WeatherYear year;
    int status = 0;
    if (!loadWeather(o.weatherPath, "--weather", year, status)) return status;
    WeatherSky sky;
    std::vector<SunVector> scratch;
    const DiffuseSource source = o.diffuseMeasured ? DiffuseSource::measured
                                 : o.diffuseErbs   ? DiffuseSource::erbs
                                                   : DiffuseSource::model;
    // The shift in hours is rounded to whole seconds and then scaled to microseconds: 0.5 h gives
    // 1800 s, which is 1800000000 µs.
    const int64_t shift = std::llround(static_cast<double>(o.timeShift) * 3600) * 1000000;
    skyOfYear(year, SkyChoice{source, o.sky, o.horizonGiven ? &horizon : nullptr, shift}, sky, scratch);
    reportGaps(year, sky, "--weather");
    if (o.pvGiven) reportPvWeatherGaps(year, "--weather");
    // The system is always built from o.pv, but only --pv passes it on to the writers.
    const PvSystem pvSystem = pvSystemOf(o.pv);
    const PvSystem* pv = o.pvGiven ? &pvSystem : nullptr;
    reportTiming(year, sky);

    // The --month value as given; 0 means the whole year is written.
    const int onlyMonth = o.given[inMonth] ? static_cast<int>(o.values[inMonth]) : 0;
    RadiationState inputs{};
    inputs.planeSlope = o.values[inSlope];
    inputs.planeAzimuth = o.values[inAzimuth];
    inputs.groundReflectance = o.values[inReflectance];
    inputs.latitude = static_cast<float>(year.site.latitude);
    // One plane view under this sky serves the hourly rows and the year sums alike.
    const PlaneView plane = planeViewUnder(sky, inputs.planeSlope, inputs.planeAzimuth, inputs.groundReflectance);
    const std::string site = std::string(weatherFormatName(year.format)) + " weather year at latitude " +
                             floatText(static_cast<float>(year.site.latitude)) + "\xC2\xB0, longitude " +
                             floatText(static_cast<float>(year.site.longitude)) + "\xC2\xB0";
    drawn = o.plotGiven;
    if (o.sweepGiven) {
        // The request holds pointers to year, sky and o.pv, which stay valid only while this call
        // runs.
        SweepRequest request{inputs, {}, true, onlyMonth, o.grid, o.threads, &year, &sky, o.pvGiven ? &o.pv : nullptr};
        std::vector<SweepPoint> points;
        if (!runAndWriteSweep(request, o.json, o.best, points)) {
            drawn = false;  // the output failed: the caller's finish says so, no chart follows
            return 0;
        }
        chart = sweepChart(points, request);
        chart.subtitle = site + ", reflectance " + floatText(inputs.groundReflectance);
    } else if (o.hourly) {
        if (o.json) {
            writeHourlyJson(year, sky, plane, onlyMonth, pv);
        } else {
            writeHourlyCsv(year, sky, plane, onlyMonth, pv);
        }
    } else {
        YearResult result;
        weatherYearOnPlane(year, sky, plane, onlyMonth, result);
        PvYearResult pvYear;
        if (pv != nullptr) pvYearOnPlane(year, sky, plane, *pv, onlyMonth, pvYear);
        const PvColumns pvColumns{pv != nullptr ? &pvYear : nullptr, pv};
        if (o.json) {
            outText("{\n  \"inputs\": {");
            writeWeatherSiteJson(year);
            outText(", \"azimuth\": ");
            outJsonFloat(inputs.planeAzimuth);
            outText(", \"slope\": ");
            outJsonFloat(inputs.planeSlope);
            outText(", \"reflectance\": ");
            outJsonFloat(inputs.groundReflectance);
            outText(o.diffuseMeasured ? ", \"diffuse\": \"measured\""
                    : o.diffuseErbs   ? ", \"diffuse\": \"erbs\""
                                      : ", \"diffuse\": \"model\"");
            // As the sweep echoes it: the default sky, named or not, leaves the output as it was.
            if (o.sky != SkyModel::isotropic) {
                outText(", \"sky\": ");
                outJsonText(skyModelName(o.sky));
            }
            if (o.horizonGiven) outText(", \"horizon\": true");
            if (o.timeShiftGiven) {
                outText(", \"time_shift\": ");
                outJsonFloat(o.timeShift);
            }
            if (onlyMonth != 0) {
                outText(", \"month\": ");
                outInt(onlyMonth);
            }
            if (pv != nullptr) outPvInputsJson(o.pv);
            outText("},\n");
            writeYearJsonRows(result, pvColumns);
        } else {
            writeYearCsv(result, pvColumns);
        }
        // A weather year has no monthly KT inputs, so the chart gets zeros together with false for
        // twelveKt.
        const float kt[12] = {};
        chart = pv != nullptr ? pvChart(result, pvYear, onlyMonth, o.pv.kwp)
                              : yearChart(result, inputs, kt, false, onlyMonth);
        chart.subtitle = site + ", slope " + floatText(inputs.planeSlope) + "\xC2\xB0, azimuth " +
                         floatText(inputs.planeAzimuth) + "\xC2\xB0";
    }
    return 0;
}

}  // namespace

int runWeatherMode(const TableOptions& o, PlotChart& chart, bool& drawn) {
    // Cleared first, so an error status never leaves a chart marked for drawing.
    drawn = false;
    try {
        return o.ktFromGiven ? runKtFrom(o) : runWeather(o, chart, drawn);
    } catch (const std::bad_alloc&) {
        // Whatever the year and its sky held is freed on the way here: one line, no output.
        drawn = false;
        // Drops any half-built output so nothing partial is written. The failure and the
        // non-finite note are cleared with it.
        resetOutput();
        std::fprintf(stderr, "%s: %s: out of memory\n", weatherToolName, o.ktFromGiven ? "--kt-from" : "--weather");
        return exitReadFailed;
    }
}
