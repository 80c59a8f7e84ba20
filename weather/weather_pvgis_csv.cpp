// SPDX-License-Identifier: GPL-2.0-or-later
// PVGIS's typical year as CSV: "Key (unit): value" lines for the site, a month,year table, the
// header time(UTC),...,G(h),Gb(n),Gd(h),..., a row per hour stamped at its start in UTC, then a
// blank line and the description of the fields (not read).
#include "weather/weather_file.h"
#include "weather/weather_fields.h"
#include "weather/weather_reading.h"

namespace {

// The header is the first line that begins with this text, so the stamp is always field 0.
constexpr std::string_view timeColumn = "time(UTC)";
// Rows are split into at most this many fields.
constexpr size_t maxFields = 16;

// substr clamps the length, so a line shorter than the prefix just compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// "20180101:0000": the hour's date and start in UTC; column names the field in a message.
bool readPvgisStamp(std::string_view field, const char* column, WeatherHour& h, long line, WeatherProblem& problem) {
    const std::string_view t = trimmed(field);
    // Exactly 13 characters, with the first non-digit at index 8, which must be ':', and only
    // digits after it. Example: "20180101:0000".
    if (t.size() != 13 || t[8] != ':' || t.find_first_not_of("0123456789", 0) != 8 ||
        t.find_first_not_of("0123456789", 9) != std::string_view::npos) {
        return malformedAt(problem, line, std::string(column) + ": not a stamp YYYYMMDD:HHMM: " + shownField(field));
    }
    int hhmm = 0;
    // The slices of "20180101:1030" give year 2018, month 1, day 1, hour 10 and minute 30.
    if (!readWhole(t.substr(0, 4), h.year) || !readWhole(t.substr(4, 2), h.month) ||
        !readWhole(t.substr(6, 2), h.day) || !readWhole(t.substr(9, 2), hhmm) ||
        !readWhole(t.substr(11, 2), h.minute)) {
        return malformedAt(problem, line, std::string(column) + ": " + shownField(field));
    }
    h.hour = hhmm;
    // Every field is only digits, so none can be negative; the calendar is checked here. For
    // example "20190229:0000" is refused because February 2019 has 28 days, and so is hour 24.
    if (h.year < 1 || h.month < 1 || h.month > 12 || h.day < 1 || h.day > daysInMonthOf(h.year, h.month) ||
        h.hour > 23 || h.minute > 59) {
        return malformedAt(problem, line, std::string(column) + ": no such time: " + shownField(field));
    }
    return true;
}

bool readPvgisCsv(std::string_view text, WeatherYear& year, WeatherProblem& problem) {
    year.format = WeatherFormat::pvgisCsv;
    LineCursor c{text};
    std::string_view line;
    const struct {
        std::string_view key;
        double* into;
        bool* given;
    } keys[] = {{"Latitude (decimal degrees):", &year.site.latitude, nullptr},
                {"Longitude (decimal degrees):", &year.site.longitude, nullptr},
                {"Elevation (m):", &year.site.elevation, nullptr},
                {"Irradiance Time Offset (h):", &year.offsetHours, &year.offsetGiven}};
    // Only the first three keys must be present; the time offset is optional.
    bool found[4] = {};
    std::string_view f[maxFields];
    size_t column[3] = {};  // G(h), Gb(n), Gd(h)
    size_t temperatureAt = maxFields, windAt = maxFields;  // T2m, WS10m when the file has them
    // The header is recognised by its first column, so the time is field 0.
    size_t timeAt = 0;
    bool header = false;
    // Key lines may appear in any order anywhere before the header; the loop stops at the header.
    while (!header && nextLine(c, line)) {
        for (size_t k = 0; k < 4; ++k) {
            if (!startsWith(line, keys[k].key)) continue;
            const std::string_view value = line.substr(keys[k].key.size());
            // The offset goes through readOffset and is marked as given, while the other keys are
            // read as site values named by their key.
            if (keys[k].given != nullptr ? !readOffset(value, *keys[k].into, c.line, problem)
                                         : !readSiteValue(value, std::string(keys[k].key).c_str(), *keys[k].into,
                                                          c.line, problem)) {
                return false;
            }
            found[k] = true;
            if (keys[k].given != nullptr) *keys[k].given = true;
        }
        if (!startsWith(line, timeColumn)) continue;
        const size_t count = splitCommas(line, f, maxFields);
        const char* names[] = {"G(h)", "Gb(n)", "Gd(h)"};
        for (size_t k = 0; k < 3; ++k) {
            column[k] = columnOf(f, count, names[k], maxFields);
            if (column[k] == maxFields) {
                return malformedAt(problem, c.line, std::string("the header has no column ") + names[k]);
            }
        }
        temperatureAt = columnOf(f, count, "T2m", maxFields);
        windAt = columnOf(f, count, "WS10m", maxFields);
        year.hasTemperature = temperatureAt != maxFields;
        year.hasWind = windAt != maxFields;
        header = true;
    }
    if (!header) return malformedAt(problem, c.line, "no header line starting time(UTC)");
    for (size_t k = 0; k < 3; ++k) {
        if (!found[k]) return malformedAt(problem, 0, std::string("no line ") + std::string(keys[k].key));
    }
    if (!checkSite(year.site, 0, problem)) return false;
    // Without an offset, each value stands for the middle of its hour. Example: the stamp
    // 20180101:1000 gives 10:30 UTC.
    const int64_t shift = hoursToMicros(year.offsetGiven ? year.offsetHours : 0.5);
    const MeasureColumns measures{temperatureAt, windAt, "T2m", "WS10m", missingValue};
    // The highest field index a row must reach; a measure column counts only when the header has
    // it.
    size_t needed = timeAt;
    for (size_t k : column) needed = k > needed ? k : needed;
    for (size_t k : {temperatureAt, windAt}) needed = k != maxFields && k > needed ? k : needed;

    // 8784 is the number of hours in a leap year.
    year.hours.reserve(8784);
    while (nextLine(c, line)) {
        // The hour rows end at the first blank line, so the text after it is never split as rows.
        if (trimmed(line).empty()) break;  // the description of the fields follows
        // Splitting stops at needed + 1 fields. A count of 0 means an unclosed quote, and any
        // count up to needed means the row is short.
        const size_t count = splitCommas(line, f, needed + 1);
        if (count == 0) return unclosedQuote(problem, c.line);
        if (count <= needed) {
            return malformedAt(problem, c.line, "has " + std::to_string(count) + " fields, fewer than the header");
        }
        WeatherHour h{};
        h.line = c.line;
        if (!readPvgisStamp(f[timeAt], "time(UTC)", h, c.line, problem) ||
            !readIrradiance(f[column[0]], "G(h)", missingValue, h.ghi, c.line, problem) ||
            !readIrradiance(f[column[1]], "Gb(n)", missingValue, h.dni, c.line, problem) ||
            !readIrradiance(f[column[2]], "Gd(h)", missingValue, h.dhi, c.line, problem)) {
            return false;
        }
        if (!readRowMeasures(f, maxFields, measures, h, c.line, problem)) return false;
        h.moment = stampMicros(h, shift);
        year.hours.push_back(h);
    }
    return true;
}
