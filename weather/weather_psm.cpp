// SPDX-License-Identifier: GPL-2.0-or-later
// NSRDB PSM3 and PSM4 CSV (the SAM CSV layout of the NSRDB's downloads, single years and typical
// years, hourly or every 30 or 5 minutes): line 1 the names of the site's fields (Source,
// Location ID, ..., Latitude, Longitude, Time Zone, Elevation, ..., Version), line 2 their
// values, line 3 the data's column names, then a row per step. Columns are found by name. The
// stamps Year,Month,Day,Hour,Minute are in the zone the metadata's Time Zone gives (0 for a UTC
// download) and are the moment the values stand for: no half-step shift.
#include "weather/weather_file.h"
#include "weather/weather_fields.h"
#include "weather/weather_reading.h"

namespace {

constexpr size_t maxFields = 64;
constexpr double psmMissing = -9999;

// The field named name among count names, or maxFields.
size_t columnOf(const std::string_view* names, size_t count, std::string_view name) {
    return ::columnOf(names, count, name, maxFields);
}

}  // namespace

bool readPsm(std::string_view text, WeatherYear& year, WeatherProblem& problem) {
    LineCursor c{text};
    std::string_view line;
    std::string_view names[maxFields], values[maxFields];
    if (!nextLine(c, line)) return malformedAt(problem, 1, "no line of site field names");
    const size_t nameCount = splitCommas(line, names, maxFields);
    if (nameCount == 0) return unclosedQuote(problem, c.line);
    if (!nextLine(c, line)) return malformedAt(problem, 2, "no line of site field values");
    const size_t valueCount = splitCommas(line, values, maxFields);
    if (valueCount == 0) return unclosedQuote(problem, c.line);
    const struct {
        const char* name;
        double* into;
    } site[] = {{"Latitude", &year.site.latitude},
                {"Longitude", &year.site.longitude},
                {"Elevation", &year.site.elevation},
                {"Time Zone", &year.site.timeZone}};
    for (const auto& s : site) {
        const size_t at = columnOf(names, nameCount, s.name);
        if (at == maxFields) return malformedAt(problem, 1, std::string("no site field ") + s.name);
        if (at >= valueCount) return malformedAt(problem, 2, std::string("no value of ") + s.name);
        if (!readSiteValue(values[at], s.name, *s.into, 2, problem)) return false;
    }
    if (!checkSite(year.site, 2, problem)) return false;
    const size_t version = columnOf(names, nameCount, "Version");
    year.format = version < valueCount && trimmed(values[version]).substr(0, 1) == "4" ? WeatherFormat::psm4
                                                                                       : WeatherFormat::psm3;

    if (!nextLine(c, line)) return malformedAt(problem, 3, "no line of column names");
    std::string_view f[maxFields];
    const size_t count = splitCommas(line, f, maxFields);
    if (count == 0) return unclosedQuote(problem, c.line);
    const char* needed[] = {"Year", "Month", "Day", "Hour", "Minute", "GHI", "DNI", "DHI"};
    size_t column[8];
    size_t last = 0;
    for (size_t k = 0; k < 8; ++k) {
        column[k] = columnOf(f, count, needed[k]);
        if (column[k] == maxFields) return malformedAt(problem, c.line, std::string("no column ") + needed[k]);
        last = column[k] > last ? column[k] : last;
    }
    const size_t temperatureAt = columnOf(f, count, "Temperature"), windAt = columnOf(f, count, "Wind Speed");
    year.hasTemperature = temperatureAt != maxFields;
    year.hasWind = windAt != maxFields;
    for (size_t k : {temperatureAt, windAt}) last = k != maxFields && k > last ? k : last;
    const int64_t shift = -hoursToMicros(year.site.timeZone);
    const MeasureColumns measures{temperatureAt, windAt, "Temperature", "Wind Speed", psmMissing};

    year.hours.reserve(8784);
    while (nextLine(c, line)) {
        if (trimmed(line).empty()) continue;
        const size_t n = splitCommas(line, f, last + 1);
        if (n == 0) return unclosedQuote(problem, c.line);
        if (n <= last) return malformedAt(problem, c.line, "has " + std::to_string(n) + " fields, fewer than the header");
        WeatherHour h{};
        h.line = c.line;
        if (!readStampField(f[column[0]], "Year", 1, 9999, h.year, c.line, problem) ||
            !readStampField(f[column[1]], "Month", 1, 12, h.month, c.line, problem) ||
            !readStampField(f[column[2]], "Day", 1, daysInMonthOf(h.year, h.month), h.day, c.line, problem) ||
            !readStampField(f[column[3]], "Hour", 0, 23, h.hour, c.line, problem) ||
            !readStampField(f[column[4]], "Minute", 0, 59, h.minute, c.line, problem) ||
            !readIrradiance(f[column[5]], "GHI", psmMissing, h.ghi, c.line, problem) ||
            !readIrradiance(f[column[6]], "DNI", psmMissing, h.dni, c.line, problem) ||
            !readIrradiance(f[column[7]], "DHI", psmMissing, h.dhi, c.line, problem)) {
            return false;
        }
        if (!readRowMeasures(f, maxFields, measures, h, c.line, problem)) return false;
        h.moment = stampMicros(h, shift);
        year.hours.push_back(h);
    }
    return true;
}
