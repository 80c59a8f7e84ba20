// SPDX-License-Identifier: GPL-2.0-or-later
// EPW: eight header lines (LOCATION first, COMMENTS 2 seventh), then a line per hour of 35
// fields, hour N the hour ending at N:00 local standard time. PVGIS writes EPW files whose stamps
// are UTC and whose COMMENTS 2 gives the moment of the values as an offset from the stamp.
#include <cmath>

#include "weather/weather_file.h"
#include "weather/weather_fields.h"
#include "weather/weather_reading.h"

namespace {

constexpr size_t headerLines = 8;
constexpr size_t locationFields = 10;
// Index 15 (diffuse horizontal) is the last field always read, so a line split into fewer than 16
// fields is refused.
constexpr size_t neededFields = 16;  // up to diffuse horizontal: the rest are not read
// Used as the split capacity, so at most 22 fields are split and nothing past the wind speed
// (index 21) is looked at.
constexpr size_t windFields = 22;    // up to the wind speed, read when the line has it
constexpr double epwMissing = 9999;
constexpr double epwMissingTemperature = 99.9, epwMissingWind = 999;
constexpr std::string_view offsetKey = "Irradiance Time Offset (h):";

// Zero-based indices into the split fields; messages name fields one-based, so index 13 is "field
// 14".
enum LocationField { locLatitude = 6, locLongitude = 7, locTimeZone = 8, locElevation = 9 };
enum DataField { fYear = 0, fMonth = 1, fDay = 2, fHour = 3, fDryBulb = 6, fGhi = 13, fDni = 14, fDhi = 15, fWind = 21 };

}  // namespace

bool readEpw(std::string_view text, WeatherYear& year, WeatherProblem& problem) {
    LineCursor c{text};
    std::string_view line;
    std::string_view f[36];
    year.format = WeatherFormat::epw;

    // A split returning 0 means an unclosed quote. When the text has no line at all, c.line stays
    // 0 and the next check reports the missing LOCATION line without splitting again.
    if (nextLine(c, line) && splitCommas(line, f, 36) == 0) return unclosedQuote(problem, c.line);
    if (c.line == 0 || splitCommas(line, f, 36) < locationFields) {
        return malformedAt(problem, c.line, "the LOCATION line needs 10 fields");
    }
    // Ties each LOCATION field to its name in messages and the site member it fills; the first
    // value that fails stops the read.
    const struct {
        size_t index;
        const char* name;
        double* into;
    } site[] = {{locLatitude, "latitude", &year.site.latitude},
                {locLongitude, "longitude", &year.site.longitude},
                {locTimeZone, "time zone", &year.site.timeZone},
                {locElevation, "elevation", &year.site.elevation}};
    for (const auto& s : site) {
        if (!readSiteValue(f[s.index], s.name, *s.into, c.line, problem)) return false;
    }
    if (!checkSite(year.site, c.line, problem)) return false;

    for (size_t n = 2; n <= headerLines; ++n) {
        if (!nextLine(c, line)) return malformedAt(problem, c.line + 1, "the header ends early (EPW has 8 header lines)");
        if (n == 7) {
            const size_t at = line.find(offsetKey);
            if (at != std::string_view::npos) {
                std::string_view rest = line.substr(at + offsetKey.size());
                rest = rest.substr(0, rest.find(','));
                double offset = 0;
                if (!readOffset(rest, offset, c.line, problem)) return false;
                year.format = WeatherFormat::pvgisEpw;
                year.offsetGiven = true;
                year.offsetHours = offset;
            }
        }
    }
    // PVGIS's stamps are UTC whatever the LOCATION line's time zone says.
    if (year.format == WeatherFormat::pvgisEpw) year.site.timeZone = 0;
    // With no offset, the shift is -0.5 h minus the time zone: for time zone +1 it is -1.5 h,
    // moving a 13:00 local hour-end stamp to the hour's middle, 11:30 UTC.
    const int64_t shift = year.offsetGiven ? hoursToMicros(year.offsetHours)
                                           : -hoursToMicros(0.5) - hoursToMicros(year.site.timeZone);

    // Both are set for every EPW year, even when a line stops before the wind field.
    year.hasTemperature = year.hasWind = true;
    // Room for the 8784 hours of a leap year.
    year.hours.reserve(8784);
    while (nextLine(c, line)) {
        // Blank lines are skipped, so a trailing empty line is not a fault.
        if (trimmed(line).empty()) continue;
        const size_t count = splitCommas(line, f, windFields);
        if (count == 0) return unclosedQuote(problem, c.line);
        if (count < neededFields) {
            return malformedAt(problem, c.line, "has " + std::to_string(count) + " fields, an hour has 35 (16 are read)");
        }
        WeatherHour h{};
        h.line = c.line;
        h.minute = 0;
        // The day is read after the year and month because its upper bound, daysInMonthOf(year,
        // month), needs both; the hour runs 1..24 as an hour-end stamp.
        if (!readStampField(f[fYear], "year", 1, 9999, h.year, c.line, problem) ||
            !readStampField(f[fMonth], "month", 1, 12, h.month, c.line, problem) ||
            !readStampField(f[fDay], "day", 1, daysInMonthOf(h.year, h.month), h.day, c.line, problem) ||
            !readStampField(f[fHour], "hour", 1, 24, h.hour, c.line, problem)) {
            return false;
        }
        if (!readIrradiance(f[fGhi], "global horizontal (field 14)", epwMissing, h.ghi, c.line, problem) ||
            !readIrradiance(f[fDni], "direct normal (field 15)", epwMissing, h.dni, c.line, problem) ||
            !readIrradiance(f[fDhi], "diffuse horizontal (field 16)", epwMissing, h.dhi, c.line, problem) ||
            !readAirTemperature(f[fDryBulb], "dry bulb temperature (field 7)", epwMissingTemperature,
                                h.airTemperature, c.line, problem)) {
            return false;
        }
        // Stays missing unless the line reaches field 22.
        h.windSpeed = missingValue;
        if (count >= windFields &&
            !readWindSpeed(f[fWind], "wind speed (field 22)", epwMissingWind, h.windSpeed, c.line, problem)) {
            return false;
        }
        h.moment = stampMicros(h, shift);
        year.hours.push_back(h);
    }
    // The rows are not yet checked as a calendar year; readWeatherText does that after this
    // returns.
    return true;
}
