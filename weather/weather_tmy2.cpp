// SPDX-License-Identifier: GPL-2.0-or-later
// TMY2 (NREL's 1995 typical years): fixed-width lines. The first line is the site: WBAN number,
// city, state, time zone, latitude (N/S, degrees, minutes), longitude (E/W, degrees, minutes),
// elevation. Then a line per hour: year (two digits), month, day, hour 1..24 ending then in
// local standard time, then each value in its columns followed by a source and an uncertainty
// flag: the radiation in Wh/m2 over the hour (9999, or the source flag '?', missing), the dry
// bulb temperature in tenths of a degree C, the wind speed in tenths of m/s.
#include <string>

#include "weather/weather_file.h"
#include "weather/weather_fields.h"
#include "weather/weather_reading.h"

namespace {

// Columns counted from 0 (the manual counts from 1): where each field starts and its width.
struct Span {
    size_t at, width;
};
constexpr Span tzSpan{33, 3}, latitudeSide{37, 1}, latitudeDegrees{39, 2}, latitudeMinutes{42, 2};
constexpr Span longitudeSide{45, 1}, longitudeDegrees{47, 3}, longitudeMinutes{51, 2}, elevationSpan{55, 4};
constexpr size_t siteLength = 59;
constexpr Span yearSpan{1, 2}, monthSpan{3, 2}, daySpan{5, 2}, hourSpan{7, 2};
constexpr Span ghiSpan{17, 4}, dniSpan{23, 4}, dhiSpan{29, 4};  // each followed by its two flags
constexpr Span dryBulbSpan{67, 4}, windSpan{95, 3};
constexpr size_t radiationLength = 35, dryBulbLength = 73, windLength = 100;
constexpr double tmy2Missing = 9999;
constexpr char missingSource = '?';

std::string_view slice(std::string_view line, Span s) { return line.substr(s.at, s.width); }

// A two-digit year of the 1961-1990 data base or later: 61..99 the 1900s, else the 2000s.
int fullYear(int twoDigits) { return twoDigits >= 61 ? 1900 + twoDigits : 2000 + twoDigits; }

// degrees and minutes with the side's sign.
bool readAngle(std::string_view line, Span side, Span degrees, Span minutes, char negative, char positive,
               const char* name, double& value, WeatherProblem& problem) {
    int d = 0, m = 0;
    const char s = line[side.at];
    if ((s != negative && s != positive) || !readWhole(slice(line, degrees), d) || !readWhole(slice(line, minutes), m) ||
        d < 0 || m < 0 || m >= 60) {
        return malformedAt(problem, 1, std::string(name) + ": not a side, degrees and minutes: " +
                                           shownField(line.substr(side.at, minutes.at + minutes.width - side.at)));
    }
    value = (d + m / 60.0) * (s == negative ? -1 : 1);
    return true;
}

// A radiation value: missing when 9999 or when its source flag says so.
bool readRadiation(std::string_view line, Span s, const char* name, double& value, long number,
                   WeatherProblem& problem) {
    if (line[s.at + s.width] == missingSource) {
        value = missingValue;
        return true;
    }
    return readIrradiance(slice(line, s), name, tmy2Missing, value, number, problem);
}

// A value written in tenths (dry bulb, wind): read by read, then scaled.
bool readTenths(std::string_view line, Span s, const char* name, double missingMark, double& value, long number,
                bool (*read)(std::string_view, const char*, double, double&, long, WeatherProblem&),
                WeatherProblem& problem) {
    int tenths = 0;
    if (!readWhole(slice(line, s), tenths)) {
        return malformedAt(problem, number, std::string(name) + ": not a number: " + shownField(slice(line, s)));
    }
    if (tenths == missingMark) {
        value = missingValue;
        return true;
    }
    const std::string scaled = std::to_string(tenths / 10) + "." + std::to_string(std::abs(tenths % 10));
    const std::string written = (tenths < 0 && tenths > -10 ? "-" : "") + scaled;
    return read(written, name, missingValue, value, number, problem);
}

}  // namespace

bool looksLikeTmy2(std::string_view line1, std::string_view line2) {
    if (line1.size() < siteLength || line2.size() < radiationLength) return false;
    const char lat = line1[latitudeSide.at], lon = line1[longitudeSide.at];
    int n = 0;
    return (lat == 'N' || lat == 'S') && (lon == 'E' || lon == 'W') && readWhole(slice(line1, tzSpan), n) &&
           readWhole(slice(line2, yearSpan), n) && readWhole(slice(line2, hourSpan), n);
}

bool readTmy2(std::string_view text, WeatherYear& year, WeatherProblem& problem) {
    year.format = WeatherFormat::tmy2;
    LineCursor c{text};
    std::string_view line;
    if (!nextLine(c, line) || line.size() < siteLength) {
        return malformedAt(problem, 1, "the site line needs " + std::to_string(siteLength) + " columns");
    }
    int zone = 0, elevation = 0;
    if (!readWhole(slice(line, tzSpan), zone)) {
        return malformedAt(problem, 1, "time zone: not a whole number: " + shownField(slice(line, tzSpan)));
    }
    if (!readWhole(slice(line, elevationSpan), elevation)) {
        return malformedAt(problem, 1, "elevation: not a whole number: " + shownField(slice(line, elevationSpan)));
    }
    if (!readAngle(line, latitudeSide, latitudeDegrees, latitudeMinutes, 'S', 'N', "latitude", year.site.latitude,
                   problem) ||
        !readAngle(line, longitudeSide, longitudeDegrees, longitudeMinutes, 'W', 'E', "longitude",
                   year.site.longitude, problem)) {
        return false;
    }
    year.site.timeZone = zone;
    year.site.elevation = elevation;
    if (!checkSite(year.site, 1, problem)) return false;
    const int64_t shift = -hoursToMicros(0.5) - hoursToMicros(year.site.timeZone);

    year.hasTemperature = year.hasWind = true;
    year.hours.reserve(8784);
    while (nextLine(c, line)) {
        if (trimmed(line).empty()) continue;
        if (line.size() < radiationLength) {
            return malformedAt(problem, c.line, "has " + std::to_string(line.size()) + " columns, an hour needs " +
                                                    std::to_string(radiationLength));
        }
        WeatherHour h{};
        h.line = c.line;
        int twoDigits = 0;
        if (!readStampField(slice(line, yearSpan), "year", 0, 99, twoDigits, c.line, problem)) return false;
        h.year = fullYear(twoDigits);
        if (!readStampField(slice(line, monthSpan), "month", 1, 12, h.month, c.line, problem) ||
            !readStampField(slice(line, daySpan), "day", 1, daysInMonthOf(h.year, h.month), h.day, c.line, problem) ||
            !readStampField(slice(line, hourSpan), "hour", 1, 24, h.hour, c.line, problem) ||
            !readRadiation(line, ghiSpan, "global horizontal (columns 18-21)", h.ghi, c.line, problem) ||
            !readRadiation(line, dniSpan, "direct normal (columns 24-27)", h.dni, c.line, problem) ||
            !readRadiation(line, dhiSpan, "diffuse horizontal (columns 30-33)", h.dhi, c.line, problem)) {
            return false;
        }
        h.airTemperature = h.windSpeed = missingValue;
        if (line.size() >= dryBulbLength &&
            !readTenths(line, dryBulbSpan, "dry bulb (columns 68-71)", tmy2Missing, h.airTemperature, c.line,
                        readAirTemperature, problem)) {
            return false;
        }
        if (line.size() >= windLength &&
            !readTenths(line, windSpan, "wind speed (columns 96-98)", 999, h.windSpeed, c.line, readWindSpeed,
                        problem)) {
            return false;
        }
        h.moment = stampMicros(h, shift);
        year.hours.push_back(h);
    }
    return true;
}
