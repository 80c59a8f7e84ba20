// SPDX-License-Identifier: GPL-2.0-or-later
// A year is a year: every reader's rows, sorted by month, day and time, must be each step of
// each day of each month once, the twelve months each of one year (a typical year takes its
// months from different years). What breaks it is named by the first row (line) that does.
#pragma once
#include <string>

#include "weather/weather_file.h"

// How a format stamps its rows.
struct CalendarRule {
    int firstHour;    // a day's first hour as stamped: 1 where the stamp is the hour's end
                      // (EPW, TMY2, TMY3: 1..24), 0 where it is the hour's start (0..23)
    bool subHourly;   // rows may come every 30, 15, 10 or 5 minutes (else only hourly)
    const char* row;  // how a message names a row's place: "line", or a JSON array's element
};

// The rule of a format.
CalendarRule calendarRuleOf(WeatherFormat format);

// Sorts year.hours into calendar order (a stable sort: equal stamps keep the file's order) and
// checks them against the calendar: every month's rows of one year; each day of the month
// (February 29 in a leap year; a typical year may leave it out, as typical years do); each step
// of the day once, at the minute of the first row. Sets year.stepMinutes. On a fault problem
// names the first row that breaks the calendar and what was expected there (notAYear), or the
// end of the file and the row expected next (wrongLength).
bool checkWeatherCalendar(WeatherYear& year, const CalendarRule& rule, WeatherProblem& problem);

// A row's stamp as messages give it: "2019-03-05 14:00".
std::string calendarStampText(int year, int month, int day, int hour, int minute);
