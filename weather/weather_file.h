// SPDX-License-Identifier: GPL-2.0-or-later
// A weather year as heliox4-table reads it: the site and, for each hour of the file, its stamp,
// the moment its irradiance stands for (UTC) and the global, beam normal and diffuse values.
// The format is known from the content (EPW, PVGIS's EPW, CSV and JSON, NSRDB TMY3); one reader
// per format, each a function of the file's whole text.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

enum class WeatherFormat { unknown, epw, pvgisEpw, pvgisCsv, pvgisJson, tmy3 };

struct WeatherSite {
    double latitude, longitude;  // degrees, negative south and west
    double elevation;            // m
    double timeZone;             // hours from UTC of the file's stamps (0 for UTC stamps)
};

struct WeatherHour {
    int year, month, day;   // the stamp's date: the day the hour belongs to
    int hour, minute;       // the stamp's time as the file writes it (EPW and TMY3: 1..24)
    long line;              // where the hour is written: line of the file (JSON: element number)
    int64_t moment;         // the moment the values stand for, UTC microseconds from 2000-01-01 0h
    double ghi, dni, dhi;   // W/m2 (Wh/m2 over the hour); NaN when the file marks it missing
    double airTemperature;  // degrees C (dry bulb, about 2 m); NaN when missing or not in the file
    double windSpeed;       // m/s (at 10 m); NaN when missing or not in the file
};

struct WeatherYear {
    WeatherFormat format;
    WeatherSite site;
    bool offsetGiven;       // the file gives its irradiance time offset
    double offsetHours;     // that offset, from the stamp
    bool hasTemperature;    // the file carries the air temperature at all
    bool hasWind;           // the file carries the wind speed at all
    std::vector<WeatherHour> hours;
};

// What stopped a read; the exit status the tool gives for each is said beside it.
enum class WeatherFault {
    none,
    unknownFormat,  // 2: not one of the formats read
    malformed,      // 4: a line or field that cannot be read (line and message say which)
    wrongLength,    // 4: more or fewer hours than a year
    readError,      // 1: the file could not be read to its end
};

struct WeatherProblem {
    WeatherFault fault;
    long line;            // 0 when no line is concerned
    std::string message;  // one line, without the tool's name
};

// A value the file may mark missing.
constexpr double missingValue = __builtin_nan("");

// The format of a file whose text begins with head (a few lines are enough).
WeatherFormat detectWeatherFormat(std::string_view head);

// The format's name as messages and the JSON output give it.
const char* weatherFormatName(WeatherFormat format);

// The readers: each fills year from the file's whole text or says what is wrong. A value the
// format marks missing (9999, -9900, empty, NaN, null) reads as NaN; a malformed value is a
// problem of its line. They do not check the year's length (readWeatherText does).
bool readEpw(std::string_view text, WeatherYear& year, WeatherProblem& problem);
bool readPvgisCsv(std::string_view text, WeatherYear& year, WeatherProblem& problem);
bool readPvgisJson(std::string_view text, WeatherYear& year, WeatherProblem& problem);
bool readTmy3(std::string_view text, WeatherYear& year, WeatherProblem& problem);

// Detects the format, reads the text with its reader and checks that it holds a whole year
// (8760 hours, or 8784 in a leap year).
bool readWeatherText(std::string_view text, WeatherYear& year, WeatherProblem& problem);

// Reads the whole stream (a read error is a fault, never an early end) and then the text.
bool readWeatherStream(std::FILE* in, WeatherYear& year, WeatherProblem& problem);

// Microseconds from 2000-01-01 0h to 0h of the given day (proleptic Gregorian calendar).
int64_t dayStartMicros(int year, int month, int day);

// Days in the month of the given year (February 29 in leap years), 0 for a month out of 1..12.
int daysInMonthOf(int year, int month);
