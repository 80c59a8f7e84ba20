// SPDX-License-Identifier: GPL-2.0-or-later
#include "weather/weather_reading.h"

#include <cmath>
#include <cstdio>

#include "weather/weather_fields.h"

namespace {

constexpr double lowestIrradiance = -50;   // sensors read a little below zero at night
constexpr double highestIrradiance = 2000;  // above any irradiance met at the ground
constexpr double lowestAirTemperature = -90, highestAirTemperature = 70;  // beyond the records
// Wind has no lower constant: readWindSpeed passes 0 as its floor, so a negative speed is a fault,
// not a calm.
constexpr double highestWindSpeed = 100;

// A measure of the line within lowest..highest, or missing as the format marks it.
bool readMeasure(std::string_view field, const char* name, double missingMark, double lowest, double highest,
                 const char* what, double& value, long line, WeatherProblem& problem) {
    // Three outcomes: the missing mark becomes missingValue and passes; a number must lie in
    // lowest..highest inclusive (for an irradiance, 2000 passes and 2000.5 does not); anything
    // unreadable falls to the shared "not a number" message below.
    switch (readValue(field, missingMark, value)) {
        case ValueRead::missing: value = missingValue; return true;
        case ValueRead::value:
            if (value >= lowest && value <= highest) return true;
            return malformedAt(problem, line, std::string(name) + ": not " + what + ": " + shownField(field));
        case ValueRead::bad: break;
    }
    return malformedAt(problem, line, std::string(name) + ": not a number: " + shownField(field));
}

}  // namespace

// Replaces every part of problem, so only the last fault set is reported; returning false lets
// each reader end with return malformedAt(...).
bool malformedAt(WeatherProblem& problem, long line, const std::string& what) {
    problem = {WeatherFault::malformed, line, what};
    return false;
}

bool readSiteValue(std::string_view field, const char* name, double& value, long line,
                   WeatherProblem& problem) {
    // Only a number passes: a site value has no missing form, so the missing outcome is a fault
    // like a bad one.
    if (readValue(field, missingValue, value) != ValueRead::value) {
        return malformedAt(problem, line, std::string(name) + ": not a number: " + shownField(field));
    }
    return true;
}

bool checkSite(const WeatherSite& s, long line, WeatherProblem& problem) {
    // Bounds are inclusive, so a latitude of exactly -90 or a time zone of 14 passes; a fractional
    // zone such as 5.5 passes too.
    if (std::fabs(s.latitude) > 90) return malformedAt(problem, line, "latitude out of range -90 to 90");
    if (std::fabs(s.longitude) > 180) {
        return malformedAt(problem, line, "longitude out of range -180 to 180");
    }
    if (s.timeZone < -12 || s.timeZone > 14) {
        return malformedAt(problem, line, "time zone out of range -12 to 14");
    }
    return true;
}

bool readStampField(std::string_view field, const char* name, int lowest, int highest, int& value,
                    long line, WeatherProblem& problem) {
    // An unreadable field and one outside lowest..highest give the same message: the name and the
    // field as written.
    if (!readWhole(field, value) || value < lowest || value > highest) {
        return malformedAt(problem, line, std::string(name) + ": " + shownField(field));
    }
    return true;
}

bool readIrradiance(std::string_view field, const char* name, double missingMark, double& value,
                    long line, WeatherProblem& problem) {
    return readMeasure(field, name, missingMark, lowestIrradiance, highestIrradiance, "an irradiance", value,
                       line, problem);
}

bool readAirTemperature(std::string_view field, const char* name, double missingMark, double& value,
                        long line, WeatherProblem& problem) {
    return readMeasure(field, name, missingMark, lowestAirTemperature, highestAirTemperature,
                       "an air temperature", value, line, problem);
}

bool readWindSpeed(std::string_view field, const char* name, double missingMark, double& value, long line,
                   WeatherProblem& problem) {
    return readMeasure(field, name, missingMark, 0, highestWindSpeed, "a wind speed", value, line, problem);
}

bool readRowMeasures(const std::string_view* fields, size_t absent, const MeasureColumns& columns,
                     WeatherHour& h, long line, WeatherProblem& problem) {
    // Both start missing so an absent column leaves NaN; the && short-circuits, so the wind is
    // read only once the temperature has passed, and a temperature fault is the one reported.
    h.airTemperature = h.windSpeed = missingValue;
    return (columns.temperatureAt == absent ||
            readAirTemperature(fields[columns.temperatureAt], columns.temperatureName, columns.missingMark,
                               h.airTemperature, line, problem)) &&
           (columns.windAt == absent ||
            readWindSpeed(fields[columns.windAt], columns.windName, columns.missingMark, h.windSpeed, line, problem));
}

// Hour 24 adds 24 hours and lands on the next day's midnight; shift then moves the stamp to the
// moment the values stand for.
int64_t stampMicros(const WeatherHour& h, int64_t shift) {
    return dayStartMicros(h.year, h.month, h.day) + hoursToMicros(h.hour) + static_cast<int64_t>(h.minute) * 60000000 +
           shift;
}

bool readOffset(std::string_view field, double& hours, long line, WeatherProblem& problem) {
    if (readValue(field, missingValue, hours) != ValueRead::value) {
        return malformedAt(problem, line, "Irradiance Time Offset: not a number: " + shownField(trimmed(field)));
    }
    // Exactly 2 hours either way passes; the message shows the field trimmed.
    if (std::fabs(hours) > maxOffsetHours) {
        return malformedAt(problem, line, "Irradiance Time Offset: not within 2 hours of the stamp: " + shownField(trimmed(field)));
    }
    return true;
}

bool unclosedQuote(WeatherProblem& problem, long line) {
    return malformedAt(problem, line, "a quoted field is not closed (or text follows its closing quote)");
}

bool finishPvgisSeries(WeatherYear& year, double slope, long slopeLine, WeatherProblem& problem) {
    // A NaN slope means the file gave none, and it is refused rather than taken as horizontal.
    if (std::isnan(slope)) return malformedAt(problem, slopeLine, "the series does not give its slope (0 for the horizontal)");
    if (slope != 0) {
        char shown[32];
        // %g writes 35 as "35" and 0.5 as "0.5", with no trailing zeros.
        std::snprintf(shown, sizeof shown, "%g", slope);
        return malformedAt(problem, slopeLine,
                           std::string("the series is on a plane of slope ") + shown +
                               " degrees; the horizontal's (slope 0) is read");
    }
    // 0 marks no year seen, so the first hour sets first and later hours can only lower it. With
    // hours in 2019 and 2020, first is 2019 and last is 2020, and the series is refused; with no
    // hours both stay 0 and the check passes.
    int first = 0, last = 0;
    for (const WeatherHour& h : year.hours) {
        first = first == 0 || h.year < first ? h.year : first;
        last = h.year > last ? h.year : last;
    }
    if (first != last) {
        return malformedAt(problem, 0, "the series holds the years " + std::to_string(first) + " to " +
                                           std::to_string(last) + "; one calendar year is read");
    }
    for (WeatherHour& h : year.hours) {
        // ghi held the beam Gb(i), so 300 beam and 120 diffuse give 420; a missing part makes the
        // sum missing rather than understating it.
        h.ghi = std::isnan(h.ghi) || std::isnan(h.dhi) ? missingValue : h.ghi + h.dhi;
        h.dni = missingValue;
    }
    return true;
}

// Rounds to the nearest microsecond rather than truncating: 0.5 gives 1800000000 and -5 gives
// -18000000000.
int64_t hoursToMicros(double hours) { return std::llround(hours * 3600e6); }
