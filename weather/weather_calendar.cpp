// SPDX-License-Identifier: GPL-2.0-or-later
#include "weather/weather_calendar.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int minutesPerDay = 1440;
constexpr int subHourlySteps[] = {30, 15, 10, 5};
constexpr const char* monthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};

// The row's place in a year of any length: month, day, then minutes from the day's first hour.
int64_t keyOf(int month, int day, int minuteOfDay) {
    return (static_cast<int64_t>(month) * 32 + day) * minutesPerDay + minuteOfDay;
}

int minuteOfDay(const WeatherHour& h, int firstHour) { return (h.hour - firstHour) * 60 + h.minute; }

// The step of the rows: the hour, or for a format that allows it the gap between the first two
// rows of the first day when that gap is one of the shorter steps.
int stepOf(const std::vector<WeatherHour>& hours, const CalendarRule& rule) {
    if (!rule.subHourly || hours.size() < 2) return 60;
    const WeatherHour &a = hours[0], &b = hours[1];
    if (a.month != b.month || a.day != b.day) return 60;
    const int gap = minuteOfDay(b, rule.firstHour) - minuteOfDay(a, rule.firstHour);
    for (int step : subHourlySteps) {
        if (gap == step) return step;
    }
    return 60;
}

std::string stepText(int step) {
    return step == 60 ? "an hour" : "a " + std::to_string(step) + "-minute row";
}

}  // namespace

std::string calendarStampText(int year, int month, int day, int hour, int minute) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year, month, day, hour, minute);
    return text;
}

CalendarRule calendarRuleOf(WeatherFormat format) {
    switch (format) {
        case WeatherFormat::epw:
        case WeatherFormat::pvgisEpw:
        case WeatherFormat::tmy3:
        case WeatherFormat::tmy2: return {1, false, "line"};
        case WeatherFormat::pvgisJson: return {0, false, "tmy_hourly element"};
        case WeatherFormat::pvgisSeriesJson: return {0, true, "hourly element"};
        case WeatherFormat::psm3:
        case WeatherFormat::psm4:
        case WeatherFormat::pvgisSeriesCsv: return {0, true, "line"};
        case WeatherFormat::pvgisCsv:
        case WeatherFormat::unknown: break;
    }
    return {0, false, "line"};
}

bool checkWeatherCalendar(WeatherYear& year, const CalendarRule& rule, WeatherProblem& problem) {
    std::vector<WeatherHour>& hours = year.hours;
    const auto before = [&](const WeatherHour& a, const WeatherHour& b) {
        return keyOf(a.month, a.day, minuteOfDay(a, rule.firstHour)) <
               keyOf(b.month, b.day, minuteOfDay(b, rule.firstHour));
    };
    if (!std::is_sorted(hours.begin(), hours.end(), before)) std::stable_sort(hours.begin(), hours.end(), before);
    const bool textRows = std::string(rule.row) == "line";
    // A fault of one row: text formats give its line apart, JSON its element in the message.
    auto refuse = [&](const WeatherHour& h, const std::string& what) {
        problem = {WeatherFault::notAYear, textRows ? h.line : 0,
                   textRows ? what : std::string(rule.row) + " " + std::to_string(h.line) + ": " + what};
        return false;
    };
    auto shown = [&](const WeatherHour& h) { return calendarStampText(h.year, h.month, h.day, h.hour, h.minute); };

    const int step = stepOf(hours, rule);
    const int startMinute = hours.empty() ? 0 : hours[0].minute % step;
    year.stepMinutes = step;
    bool oneYear = true;
    for (const WeatherHour& h : hours) oneYear = oneYear && h.year == hours[0].year;

    int month = 1, day = 1, minute = startMinute;  // the row expected, minutes from the first hour
    int monthYear = 0;                             // the year of the expected month's rows, 0 until its first
    const WeatherHour* monthFirst = nullptr;
    const WeatherHour* previous = nullptr;
    const WeatherHour* monthFirstOf = nullptr;  // the first row of previous's month
    auto notItsMonth = [&](const WeatherHour& h, const WeatherHour& before, const WeatherHour& first) {
        return refuse(h, shown(h) + " in the " + monthNames[before.month - 1] + " of " + std::to_string(before.year) +
                             " begun at " + rule.row + " " + std::to_string(first.line) +
                             ": a month's rows are of one year");
    };
    auto expectedText = [&](int fallbackYear) {
        return calendarStampText(monthYear != 0 ? monthYear : fallbackYear, month, day,
                                 rule.firstHour + minute / 60, minute % 60);
    };
    // "<row's stamp> where <expected stamp> was expected": the one wording of a row out of place.
    auto outOfPlace = [&](const WeatherHour& h, int fallbackYear) {
        static const std::string where = " where ", wasExpected = " was expected";
        return shown(h) + where + expectedText(fallbackYear) + wasExpected;
    };
    for (const WeatherHour& h : hours) {
        if (month > 12) return refuse(h, shown(h) + " past the year's last " + stepText(step).substr(2));
        const int64_t found = keyOf(h.month, h.day, minuteOfDay(h, rule.firstHour));
        int64_t expected = keyOf(month, day, minute);
        // A typical year may leave out February 29 of a leap year, as typical years do.
        if (found > expected && month == 2 && day == 29 && minute == startMinute && !oneYear) {
            month = 3;
            day = 1;
            monthYear = 0;
            expected = keyOf(month, day, minute);
        }
        if (found < expected) {
            if (previous != nullptr && found == keyOf(previous->month, previous->day, minuteOfDay(*previous, rule.firstHour))) {
                return refuse(h, shown(h) + " a second time (the first at " + rule.row + " " +
                                     std::to_string(previous->line) + ")");
            }
            if (previous != nullptr && h.month == previous->month && h.year != previous->year) {
                return notItsMonth(h, *previous, *monthFirstOf);
            }
            return refuse(h, outOfPlace(h, h.year) + ": the rows come every " +
                                 (step == 60 ? std::string("hour") : std::to_string(step) + " minutes"));
        }
        if (found > expected) {
            return refuse(h, outOfPlace(h, h.year) + ": " + stepText(step) +
                                 " is missing");
        }
        if (monthYear == 0) {
            monthYear = h.year;
            monthFirst = &h;
        } else if (h.year != monthYear) {
            return notItsMonth(h, *previous, *monthFirst);
        }
        previous = &h;
        monthFirstOf = monthFirst;
        minute += step;
        if (minute >= minutesPerDay) {
            minute = startMinute;
            if (++day > daysInMonthOf(monthYear, month)) {
                day = 1;
                ++month;
                monthYear = 0;
            }
        }
    }
    // A leap February left at its 28th ends a typical year's February as well.
    if (month == 2 && day == 29 && minute == startMinute && !oneYear) month = 13;
    if (month <= 12) {
        const std::string count = std::to_string(hours.size()) + (step == 60 ? " hours" : " rows");
        std::string what = "the file holds " + count + "; a year has 8760 (8784 in a leap year)";
        if (step != 60) what = "the file holds " + count + "; a year of " + std::to_string(step) + "-minute rows has " +
                               std::to_string(8760 * 60 / step) + " (" + std::to_string(8784 * 60 / step) +
                               " in a leap year)";
        if (previous != nullptr) {
            what += ": it ends at " + std::string(rule.row) + " " + std::to_string(previous->line) + " with " +
                    outOfPlace(*previous, previous->year) + " next";
        }
        problem = {WeatherFault::wrongLength, 0, what};
        return false;
    }
    return true;
}
