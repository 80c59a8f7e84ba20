// SPDX-License-Identifier: GPL-2.0-or-later
// NSRDB TMY3: line 1 the site (USAF,Name,State,TZ,latitude,longitude,elevation), line 2 the
// column names, then a row per hour: date MM/DD/YYYY and time 01:00..24:00, the hour ending
// then in local standard time.
#include "weather/weather_file.h"
#include "weather/weather_fields.h"
#include "weather/weather_reading.h"

namespace {

// The most fields a line is split into. It also marks a column not found, since no field index
// reaches it.
constexpr size_t maxFields = 72;
// The file's mark of a missing value, passed as missingMark to every measure read.
constexpr double tmy3Missing = -9900;

// Zero-based field indexes on the site line; USAF, Name and State at 0..2 are not read.
enum SiteField { sTimeZone = 3, sLatitude = 4, sLongitude = 5, sElevation = 6 };

// A column's name as compared: trimmed, a doubled closing bracket (a typo other vendors' files
// carry: "DNI (W/m^2))") read as one.
std::string_view columnName(std::string_view field) {
    // Each pass drops one bracket while two close the name: "DNI (W/m^2)))" becomes "DNI (W/m^2)".
    std::string_view name = trimmed(field);
    while (name.size() >= 2 && name.substr(name.size() - 2) == "))") name.remove_suffix(1);
    return name;
}

}  // namespace

bool readTmy3(std::string_view text, WeatherYear& year, WeatherProblem& problem) {
    year.format = WeatherFormat::tmy3;
    LineCursor c{text};
    std::string_view line;
    std::string_view f[maxFields];
    // No line, or an unclosed quote (splitCommas gives 0), leaves 0 fields and so the 7-field
    // fault. Trailing empty fields are dropped first, so seven fields followed by two empty ones
    // count as 7.
    size_t siteFields = nextLine(c, line) ? splitCommas(line, f, maxFields) : 0;
    while (siteFields > 7 && trimmed(f[siteFields - 1]).empty()) --siteFields;  // empty fields at the end
    if (siteFields != 7) return malformedAt(problem, c.line, "the site line needs 7 fields");
    if (!readSiteValue(f[sTimeZone], "TZ", year.site.timeZone, c.line, problem) ||
        !readSiteValue(f[sLatitude], "latitude", year.site.latitude, c.line, problem) ||
        !readSiteValue(f[sLongitude], "longitude", year.site.longitude, c.line, problem) ||
        !readSiteValue(f[sElevation], "elevation", year.site.elevation, c.line, problem) ||
        !checkSite(year.site, c.line, problem)) {
        return false;
    }
    // c.line + 1 names the line that should have held the column names.
    if (!nextLine(c, line)) return malformedAt(problem, c.line + 1, "no line of column names");
    const char* names[] = {"Date (MM/DD/YYYY)", "Time (HH:MM)", "GHI (W/m^2)", "DNI (W/m^2)", "DHI (W/m^2)"};
    size_t column[5];
    const size_t count = splitCommas(line, f, maxFields);
    if (count == 0) return unclosedQuote(problem, c.line);
    // Each required name is looked for across every field, and if it appears twice the later
    // column wins; unmatched, column[k] stays maxFields.
    for (size_t k = 0; k < 5; ++k) {
        column[k] = maxFields;
        for (size_t i = 0; i < count && i < maxFields; ++i) {
            if (columnName(f[i]) == names[k]) column[k] = i;
        }
        if (column[k] == maxFields) return malformedAt(problem, c.line, std::string("no column ") + names[k]);
    }
    // needed is the highest column index any read uses; a row must have more fields than that.
    size_t needed = 0;
    for (size_t k : column) needed = k > needed ? k : needed;
    // The air temperature and the wind, read when the file has their columns.
    size_t temperatureAt = maxFields, windAt = maxFields;
    for (size_t i = 0; i < count && i < maxFields; ++i) {
        const std::string_view name = columnName(f[i]);
        // The degree sign some vendors write, in Latin-1 or UTF-8.
        if (name == "Dry-bulb (C)" || name == "Dry-bulb (\xB0""C)" || name == "Dry-bulb (\xC2\xB0""C)") temperatureAt = i;
        if (name == "Wspd (m/s)") windAt = i;
    }
    year.hasTemperature = temperatureAt != maxFields;
    year.hasWind = windAt != maxFields;
    // The optional columns raise needed only when present, so a file without them is not held to
    // their width.
    for (size_t k : {temperatureAt, windAt}) needed = k != maxFields && k > needed ? k : needed;
    // Stamps end their hour in local standard time. Going back half an hour reaches the hour's
    // middle, and subtracting the zone gives UTC: at zone -5, 01:00 becomes 05:30 UTC.
    const int64_t shift = -hoursToMicros(0.5) - hoursToMicros(year.site.timeZone);
    const MeasureColumns measures{temperatureAt, windAt, "Dry-bulb (C)", "Wspd (m/s)", tmy3Missing};

    year.hours.reserve(8784);
    while (nextLine(c, line)) {
        if (trimmed(line).empty()) continue;
        // Only needed + 1 fields are asked for, since no field after the last column read is used.
        const size_t n = splitCommas(line, f, needed + 1);
        if (n == 0) return unclosedQuote(problem, c.line);
        if (n <= needed) return malformedAt(problem, c.line, "has " + std::to_string(n) + " fields, fewer than the header");
        WeatherHour h{};
        h.line = c.line;
        const std::string_view date = trimmed(f[column[0]]), time = trimmed(f[column[1]]);
        // Month and year are read before the day, because the day's bound depends on both:
        // 02/29/2019 allows only 1..28 and is refused.
        if (date.size() != 10 || date[2] != '/' || date[5] != '/' ||
            !readStampField(date.substr(0, 2), "date (month)", 1, 12, h.month, c.line, problem) ||
            !readStampField(date.substr(6, 4), "date (year)", 1, 9999, h.year, c.line, problem) ||
            !readStampField(date.substr(3, 2), "date (day)", 1, daysInMonthOf(h.year, h.month), h.day,
                            c.line, problem)) {
            // A failing readStampField has already set a precise fault on this line, and that
            // fault stands. A failed shape test sets nothing, so the general message is written
            // here.
            if (problem.fault == WeatherFault::none || problem.line != c.line) {
                return malformedAt(problem, c.line, "date: not MM/DD/YYYY: " + shownField(date));
            }
            return false;
        }
        // Minutes must be 00: the range 0..0 refuses 01:30.
        if (time.size() != 5 || time[2] != ':' ||
            !readStampField(time.substr(0, 2), "time (hour)", 1, 24, h.hour, c.line, problem) ||
            !readStampField(time.substr(3, 2), "time (minute)", 0, 0, h.minute, c.line, problem)) {
            if (problem.fault == WeatherFault::none || problem.line != c.line) {
                return malformedAt(problem, c.line, "time: not HH:MM from 01:00 to 24:00: " + shownField(time));
            }
            return false;
        }
        if (!readIrradiance(f[column[2]], "GHI", tmy3Missing, h.ghi, c.line, problem) ||
            !readIrradiance(f[column[3]], "DNI", tmy3Missing, h.dni, c.line, problem) ||
            !readIrradiance(f[column[4]], "DHI", tmy3Missing, h.dhi, c.line, problem)) {
            return false;
        }
        // Columns absent from the header sit at maxFields, matching the absent mark given here.
        if (!readRowMeasures(f, maxFields, measures, h, c.line, problem)) return false;
        h.moment = stampMicros(h, shift);
        year.hours.push_back(h);
    }
    return true;
}
