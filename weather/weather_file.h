// SPDX-License-Identifier: GPL-2.0-or-later
// A weather year as heliox4-table reads it: the site and, for each hour (or shorter step) of the
// file, its stamp, the moment its irradiance stands for (UTC) and the global, beam normal and
// diffuse values. The format is known from the first bytes of the content (EPW, PVGIS's EPW, CSV
// and JSON, NSRDB TMY3 and PSM3/PSM4, TMY2, PVGIS hourly series); one reader per format, each a
// function of the file's whole text, and every reader's hours checked as a calendar.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

enum class WeatherFormat { unknown, epw, pvgisEpw, pvgisCsv, pvgisJson, tmy3, psm3, psm4, tmy2, pvgisSeriesCsv, pvgisSeriesJson };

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
    double ghi, dni, dhi;   // W/m2 (over the row's step); NaN when the file marks it missing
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
    int stepMinutes = 60;   // the rows' step once the calendar is checked: 60, or 30, 15, 10, 5
    std::vector<WeatherHour> hours;  // in calendar order once checked
};

// What stopped a read; the exit status the tool gives for each is said beside it.
enum class WeatherFault {
    none,
    unknownFormat,  // 2: not one of the formats read
    malformed,      // 4: a line or field that cannot be read (line and message say which)
    wrongLength,    // 4: fewer hours than a year (the file ends early)
    notAYear,       // 4: an hour missing, twice, off the step or in a month not its own
    tooLarge,       // 4: more bytes than any weather year holds (weatherInputLimit)
    readError,      // 1: the file could not be read to its end
    outOfMemory,    // 1: the memory to read or hold it ran out
};

// The most bytes a weather input may hold: a year of 5-minute rows with every column of the
// largest format fits in it many times over.
constexpr size_t weatherInputLimit = size_t{64} << 20;

// The bytes the format is known from: the first lines of any format read fit in them.
constexpr size_t weatherHeadBytes = size_t{16} << 10;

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
bool readPsm(std::string_view text, WeatherYear& year, WeatherProblem& problem);  // PSM3 and PSM4
bool readTmy2(std::string_view text, WeatherYear& year, WeatherProblem& problem);
bool readPvgisSeriesCsv(std::string_view text, WeatherYear& year, WeatherProblem& problem);
bool readPvgisSeriesJson(std::string_view text, WeatherYear& year, WeatherProblem& problem);

// Detects the format, reads the text with its reader and checks its hours as a calendar
// (checkWeatherCalendar), leaving them sorted.
bool readWeatherText(std::string_view text, WeatherYear& year, WeatherProblem& problem);

// Reads the stream's first bytes and refuses a format not read before reading on; then the
// rest, refusing it as soon as it passes weatherInputLimit (a regular file larger than that at
// once, by its size); then the text. A read error is a fault, never an early end; memory that
// runs out is the outOfMemory fault.
bool readWeatherStream(std::FILE* in, WeatherYear& year, WeatherProblem& problem);

// Microseconds from 2000-01-01 0h to 0h of the given day (proleptic Gregorian calendar).
int64_t dayStartMicros(int year, int month, int day);

// Days in the month of the given year (February 29 in leap years), 0 for a month out of 1..12.
int daysInMonthOf(int year, int month);
