// SPDX-License-Identifier: GPL-2.0-or-later
// What the weather readers share beyond splitting text: the checks of a site, a stamp and an
// irradiance value, each giving the one-line problem of its line when it fails.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "weather/weather_file.h"

// Sets problem to a malformed line (its number and what is wrong); returns false.
bool malformedAt(WeatherProblem& problem, long line, const std::string& what);

// A number of the site (latitude, longitude, elevation, time zone): present and finite.
bool readSiteValue(std::string_view field, const char* name, double& value, long line,
                   WeatherProblem& problem);

// Latitude -90..90, longitude -180..180, time zone -12..14.
bool checkSite(const WeatherSite& site, long line, WeatherProblem& problem);

// A whole number of a stamp inside lowest..highest.
bool readStampField(std::string_view field, const char* name, int lowest, int highest, int& value,
                    long line, WeatherProblem& problem);

// An irradiance in W/m2: a number, or missing (NaN) as the format marks it; never below -50
// or above 2000 (a number that is no irradiance is a fault of the file, not a value to sum).
bool readIrradiance(std::string_view field, const char* name, double missingMark, double& value,
                    long line, WeatherProblem& problem);

// An air temperature in degrees C (-90..70) or a wind speed in m/s (0..100): a number, or
// missing (NaN) as the format marks it; anything else is a fault of the line.
bool readAirTemperature(std::string_view field, const char* name, double missingMark, double& value,
                        long line, WeatherProblem& problem);
bool readWindSpeed(std::string_view field, const char* name, double missingMark, double& value,
                   long line, WeatherProblem& problem);

// The optional air temperature and wind speed columns of a CSV reader: where each is, the name
// a message gives it and the file's missing mark.
struct MeasureColumns {
    size_t temperatureAt, windAt;
    const char* temperatureName;
    const char* windName;
    double missingMark;
};
// Reads a row's temperature and wind from their columns. A column at absent (the reader's mark
// of one its header lacks) leaves the value missing (NaN).
bool readRowMeasures(const std::string_view* fields, size_t absent, const MeasureColumns& columns,
                     WeatherHour& h, long line, WeatherProblem& problem);

// The moment of h's stamp (its date, hour and minute) plus shift, in microseconds from 2000-01-01 0h.
int64_t stampMicros(const WeatherHour& h, int64_t shift);

// Hours as whole microseconds: offsets written with up to six decimals land on the same
// microsecond whichever stamp they are counted from.
int64_t hoursToMicros(double hours);

// PVGIS's irradiance time offset (hours from the stamp to the moment the values stand for):
// a number within maxOffsetHours either way, else a fault of its line naming it.
constexpr double maxOffsetHours = 2;
bool readOffset(std::string_view field, double& hours, long line, WeatherProblem& problem);

// A line whose comma split found a quoted field not closed (splitCommas gave 0): its fault.
bool unclosedQuote(WeatherProblem& problem, long line);

// A PVGIS hourly series (seriescalc) on the horizontal: the slope the file gives must be 0, and
// the hours one calendar year (several years are refused, naming them). Each hour's ghi holds
// the beam on the plane, Gb(i), as read: the global becomes beam plus diffuse, the beam normal
// is not given (missing).
bool finishPvgisSeries(WeatherYear& year, double slope, long slopeLine, WeatherProblem& problem);

// TMY2's site line (N/S, E/W at their columns, a whole time zone) over a line of hours.
bool looksLikeTmy2(std::string_view line1, std::string_view line2);

// PVGIS's stamp "YYYYMMDD:HHMM" (the hour's start in UTC) into h's date, hour and minute.
bool readPvgisStamp(std::string_view field, const char* column, WeatherHour& h, long line, WeatherProblem& problem);
