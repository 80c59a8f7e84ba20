// SPDX-License-Identifier: GPL-2.0-or-later
// PVGIS's hourly series (seriescalc) as CSV, asked for on the horizontal with the radiation
// components: "Key: value" lines (Latitude, Longitude, Elevation, Slope), the header
// time,Gb(i),Gd(i),Gr(i),H_sun,T2m,WS10m,Int, a row per hour stamped "YYYYMMDD:HHMM" in UTC at
// the moment the values stand for, then a blank line and the legend (not read).
#include "weather/weather_file.h"
#include "weather/weather_fields.h"
#include "weather/weather_reading.h"

namespace {

// Rows and the header are split into at most this many fields.
constexpr size_t maxFields = 16;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

size_t columnOf(const std::string_view* f, size_t count, std::string_view name) {
    return ::columnOf(f, count, name, maxFields);
}

}  // namespace

bool readPvgisSeriesCsv(std::string_view text, WeatherYear& year, WeatherProblem& problem) {
    year.format = WeatherFormat::pvgisSeriesCsv;
    LineCursor c{text};
    std::string_view line;
    const struct {
        std::string_view key;
        double* into;
    } keys[] = {{"Latitude (decimal degrees):", &year.site.latitude},
                {"Longitude (decimal degrees):", &year.site.longitude},
                {"Elevation (m):", &year.site.elevation}};
    bool found[3] = {};
    double slope = missingValue;
    long slopeLine = 0;
    std::string_view f[maxFields];
    size_t count = 0;
    // When the loop stops at the header, line holds that header, which the code after it needs.
    while (nextLine(c, line) && !startsWith(line, "time,")) {
        for (size_t k = 0; k < 3; ++k) {
            if (!startsWith(line, keys[k].key)) continue;
            if (!readSiteValue(line.substr(keys[k].key.size()), std::string(keys[k].key).c_str(), *keys[k].into,
                               c.line, problem)) {
                return false;
            }
            found[k] = true;
        }
        if (startsWith(line, "Slope:")) {
            // "Slope: 0 deg." or "Slope: 38 deg. (optimum)": the number before "deg".
            std::string_view value = line.substr(6);
            // Example: " 38 deg. (optimum)" is cut to " 38 ", which reads as 38; without "deg",
            // the whole rest of the line is read.
            value = value.substr(0, value.find("deg"));
            // Anything but a plain number, including a value marked missing, is refused.
            if (readValue(value, missingValue, slope) != ValueRead::value) {
                return malformedAt(problem, c.line, "Slope: not a number: " + shownField(trimmed(value)));
            }
            slopeLine = c.line;
        }
    }
    if (!startsWith(line, "time,")) return malformedAt(problem, c.line, "no header line starting time,");
    // Kept so that a missing column is reported on the header's line.
    const long header = c.line;
    count = splitCommas(line, f, maxFields);
    for (size_t k = 0; k < 3; ++k) {
        if (!found[k]) return malformedAt(problem, 0, std::string("no line ") + std::string(keys[k].key));
    }
    if (!checkSite(year.site, 0, problem)) return false;
    // Only Gb(i) and Gd(i) are required; T2m and WS10m are read when the header has them.
    const size_t beamAt = columnOf(f, count, "Gb(i)"), diffuseAt = columnOf(f, count, "Gd(i)");
    if (beamAt == maxFields || diffuseAt == maxFields) {
        return malformedAt(problem, header, "no columns Gb(i) and Gd(i): ask PVGIS for the radiation components");
    }
    const size_t temperatureAt = columnOf(f, count, "T2m"), windAt = columnOf(f, count, "WS10m");
    year.hasTemperature = temperatureAt != maxFields;
    year.hasWind = windAt != maxFields;
    const MeasureColumns measures{temperatureAt, windAt, "T2m", "WS10m", missingValue};
    size_t needed = beamAt > diffuseAt ? beamAt : diffuseAt;
    for (size_t k : {temperatureAt, windAt}) needed = k != maxFields && k > needed ? k : needed;

    year.hours.reserve(8784);
    while (nextLine(c, line)) {
        // The legend after the blank line is not read.
        if (trimmed(line).empty()) break;  // the legend follows
        const size_t n = splitCommas(line, f, needed + 1);
        if (n == 0) return unclosedQuote(problem, c.line);
        if (n <= needed) return malformedAt(problem, c.line, "has " + std::to_string(n) + " fields, fewer than the header");
        WeatherHour h{};
        h.line = c.line;
        // Field 0 is the time, since the header must begin "time,". Gb(i) and Gd(i) are read into
        // ghi and dhi, and dni keeps the zero of h{}.
        if (!readPvgisStamp(f[0], "time", h, c.line, problem) ||
            !readIrradiance(f[beamAt], "Gb(i)", missingValue, h.ghi, c.line, problem) ||
            !readIrradiance(f[diffuseAt], "Gd(i)", missingValue, h.dhi, c.line, problem)) {
            return false;
        }
        if (!readRowMeasures(f, maxFields, measures, h, c.line, problem)) return false;
        // The stamps are the moments the values stand for, so there is no shift.
        h.moment = stampMicros(h, 0);
        year.hours.push_back(h);
    }
    // The slope and its line go to finishPvgisSeries, which completes the year.
    return finishPvgisSeries(year, slope, slopeLine, problem);
}
