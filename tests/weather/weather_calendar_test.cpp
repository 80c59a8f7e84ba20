// SPDX-License-Identifier: GPL-2.0-or-later
// The calendar check as a function: years built row by row, broken the ways files break (each
// refused, naming the first row that breaks the year and what was expected there) and good
// years of every shape (leap, typical from several years, starting mid-year, out of order,
// sub-hourly), each accepted and left in calendar order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "weather/weather_calendar.h"

namespace {

// The rows of the months first..last of the given year(s), every step minutes, stamped as the
// rule stamps them; line counts from 1 in the order made.
struct Made {
    // The defaults make a plain 2019 of hourly rows stamped at the hour's start: 8760 rows.
    int year = 2019;
    int step = 60;
    int minute = 0;       // the minute of each hour's first row
    // Added to each hour: with 1, the row at t = 0 is stamped hour 1 and the day's last row hour
    // 24.
    int firstHour = 0;    // 1: stamps 1..24 (the hour's end)
    std::function<int(int month)> yearOf;  // a typical year's month years (empty: year)
};

// Each day's minutes t run from m.minute in steps of m.step while below 1440: step 30 with minute
// 15 gives 00:15, 00:45, 01:15 and so on, 48 rows a day.
std::vector<WeatherHour> madeRows(const Made& m, int firstMonth = 1, int lastMonth = 12) {
    std::vector<WeatherHour> rows;
    for (int month = firstMonth; month <= lastMonth; ++month) {
        const int y = m.yearOf ? m.yearOf(month) : m.year;
        // The day count comes from the month's own year, so a February of 2016 has 29 days and one
        // of 2019 has 28.
        for (int day = 1; day <= daysInMonthOf(y, month); ++day) {
            for (int t = m.minute; t < 1440; t += m.step) {
                WeatherHour h{};
                h.year = y;
                h.month = month;
                h.day = day;
                h.hour = t / 60 + m.firstHour;
                h.minute = t % 60;
                h.ghi = h.dni = h.dhi = 0;
                rows.push_back(h);
            }
        }
    }
    for (size_t i = 0; i < rows.size(); ++i) rows[i].line = static_cast<long>(i) + 1;
    return rows;
}

// Makes the lines match the positions again after rows are copied, inserted or removed.
void renumber(std::vector<WeatherHour>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) rows[i].line = static_cast<long>(i) + 1;
}

// The rules differ only in their first two fields: 1 matches rows made with firstHour 1, and true
// lets the 30- and 5-minute years through, though a 20-minute step is still refused.
const CalendarRule hourStart{0, false, "line"}, hourEnd{1, false, "line"}, subHourly{0, true, "line"};

TEST(WeatherCalendar, BrokenYearsAreRefusedAtTheirFirstBrokenRow) {
    const struct {
        const char* name;
        CalendarRule rule;
        // For the half year of 30-minute rows, January to June are 181 days of 48 rows: the 8688
        // its message names.
        std::function<std::vector<WeatherHour>()> rows;
        WeatherFault fault;
        long line;
        const char* says;
    } cases[] = {
        {"8760 copies of one hour", hourStart,
         [] { std::vector<WeatherHour> r(8760, madeRows(Made{})[0]); renumber(r); return r; },
         WeatherFault::notAYear, 2, "2019-01-01 00:00 a second time (the first at line 1)"},
        {"half a year of 30-minute rows", hourStart,
         [] { Made m; m.step = 30; return madeRows(m, 1, 6); },
         WeatherFault::notAYear, 2, "2019-01-01 00:30 where 2019-01-01 01:00 was expected: the rows come every hour"},
        {"half a year of 30-minute rows where the format allows them", subHourly,
         [] { Made m; m.step = 30; return madeRows(m, 1, 6); },
         WeatherFault::wrongLength, 0,
         "the file holds 8688 rows; a year of 30-minute rows has 17520 (17568 in a leap year): it ends at line 8688 "
         "with 2019-06-30 23:30 where 2019-07-01 00:00 was expected next"},
        {"March as a second February", hourStart,
         [] {
             auto r = madeRows(Made{});
             for (auto& h : r) if (h.month == 3 && h.day <= 28) h.month = 2;
             return r;
         },
         WeatherFault::notAYear, 1417, "2019-02-01 00:00 a second time (the first at line 745)"},
        {"a duplicated hour replacing the next", hourEnd,
         [] {
             Made m; m.firstHour = 1;
             auto r = madeRows(m);
             r[100].hour = r[99].hour;
             return r;
         },
         WeatherFault::notAYear, 101, "2019-01-05 04:00 a second time (the first at line 100)"},
        {"31 December twice (8784 hours)", hourStart,
         [] {
             auto r = madeRows(Made{});
             const std::vector<WeatherHour> last(r.end() - 24, r.end());
             r.insert(r.end(), last.begin(), last.end());
             renumber(r);
             return r;
         },
         WeatherFault::notAYear, 8761, "2019-12-31 00:00 a second time (the first at line 8737)"},
        {"a leap year without 31 December", hourStart,
         [] { Made m; m.year = 2016; auto r = madeRows(m); r.resize(8760); return r; },
         WeatherFault::wrongLength, 0,
         "the file holds 8760 hours; a year has 8760 (8784 in a leap year): it ends at line 8760 with "
         "2016-12-30 23:00 where 2016-12-31 00:00 was expected next"},
        {"a leap year's single year without 29 February", hourStart,
         [] {
             Made m; m.year = 2016;
             auto r = madeRows(m);
             // A single calendar year of 2016 must hold its 29 February, unlike the typical year
             // below, whose February alone comes from a leap year.
             r.erase(std::remove_if(r.begin(), r.end(), [](const WeatherHour& h) { return h.month == 2 && h.day == 29; }), r.end());
             renumber(r);
             return r;
         },
         WeatherFault::notAYear, 1417, "2016-03-01 00:00 where 2016-02-29 00:00 was expected: an hour is missing"},
        {"a missing hour", hourStart,
         [] { auto r = madeRows(Made{}); r.erase(r.begin() + 5000); return r; },
         WeatherFault::notAYear, 5002, "2019-07-28 09:00 where 2019-07-28 08:00 was expected: an hour is missing"},
        {"the year's first hour missing", hourEnd,
         [] { Made m; m.firstHour = 1; auto r = madeRows(m); r.erase(r.begin()); return r; },
         WeatherFault::notAYear, 2, "2019-01-01 02:00 where 2019-01-01 01:00 was expected: an hour is missing"},
        {"a February day from another year", hourStart,
         [] { auto r = madeRows(Made{}); for (int i = 0; i < 24; ++i) r[(31 + 9) * 24 + i].year = 2007; return r; },
         WeatherFault::notAYear, 961, "2007-02-10 00:00 in the February of 2019 begun at line 745: a month's rows are of one year"},
        {"29 February of 2016 in a February of 2019", hourStart,
         [] {
             auto r = madeRows(Made{});
             Made leap; leap.year = 2016;
             const auto l = madeRows(leap);
             r.insert(r.begin() + 59 * 24, l.begin() + 59 * 24, l.begin() + 60 * 24);
             renumber(r);
             return r;
         },
         WeatherFault::notAYear, 1417, "2016-02-29 00:00 in the February of 2019 begun at line 745"},
        {"a 20-minute step", subHourly,
         [] { Made m; m.step = 20; return madeRows(m); },
         WeatherFault::notAYear, 2, "2019-01-01 00:20 where 2019-01-01 01:00 was expected: the rows come every hour"},
        {"no rows", hourStart, [] { return std::vector<WeatherHour>{}; },
         WeatherFault::wrongLength, 0, "the file holds 0 hours; a year has 8760 (8784 in a leap year)"},
    };
    for (const auto& c : cases) {
        WeatherYear year{};
        // The rows are built per case when its function is called, so each case starts from fresh
        // rows.
        year.hours = c.rows();
        WeatherProblem problem{};
        EXPECT_FALSE(checkWeatherCalendar(year, c.rule, problem)) << c.name;
        EXPECT_EQ(problem.fault, c.fault) << c.name << ": " << problem.message;
        // Length faults name no row, so their line is 0; the count and the last row go in the
        // message instead.
        EXPECT_EQ(problem.line, c.line) << c.name << ": " << problem.message;
        EXPECT_NE(problem.message.find(c.says), std::string::npos) << c.name << ": " << problem.message;
        EXPECT_EQ(problem.message.find('\n'), std::string::npos) << c.name;
    }
}

// Every good year must pass, keep its row count, report its step, and come out sorted from 1
// January to 31 December.
TEST(WeatherCalendar, GoodYearsOfEveryShapeAreAcceptedInCalendarOrder) {
    const struct {
        const char* name;
        CalendarRule rule;
        std::function<std::vector<WeatherHour>()> rows;
        // The expected counts: 5-minute rows of leap 2020 are 366 * 288 = 105408, and 30-minute
        // rows of 2019 are 365 * 48 = 17520.
        size_t count;
        int step;
    } cases[] = {
        {"a leap year", hourStart, [] { Made m; m.year = 2016; return madeRows(m); }, 8784, 60},
        {"stamps at the hour's end", hourEnd, [] { Made m; m.firstHour = 1; return madeRows(m); }, 8760, 60},
        {"a typical year, February from a leap year without its 29th", hourEnd,
         [] {
             Made m; m.firstHour = 1;
             // Months other than February come from 1996 to 2007, and February from leap 2008;
             // dropping its 29th leaves 8760 rows, which the check accepts for a typical year.
             m.yearOf = [](int month) { return month == 2 ? 2008 : 1995 + month; };
             auto r = madeRows(m);
             r.erase(std::remove_if(r.begin(), r.end(), [](const WeatherHour& h) { return h.month == 2 && h.day == 29; }), r.end());
             renumber(r);
             return r;
         },
         8760, 60},
        {"a typical year, February from a leap year with its 29th", hourStart,
         [] { Made m; m.yearOf = [](int month) { return month == 2 ? 2012 : 2005 + month; }; return madeRows(m); }, 8784, 60},
        {"a southern file from July to June", hourStart,
         [] {
             Made a; a.year = 2018;
             Made b; b.year = 2019;
             // July to December of 2018 come before January to June of 2019; the check must
             // reorder them so that 1 January comes first.
             auto r = madeRows(a, 7, 12);
             const auto rest = madeRows(b, 1, 6);
             r.insert(r.end(), rest.begin(), rest.end());
             renumber(r);
             return r;
         },
         8760, 60},
        {"hours out of order", hourStart,
         [] { auto r = madeRows(Made{}); std::swap(r[10], r[4000]); std::swap(r[8759], r[0]); return r; }, 8760, 60},
        {"PVGIS series stamps at ten past", subHourly, [] { Made m; m.minute = 10; return madeRows(m); }, 8760, 60},
        {"30-minute rows at a quarter past and to", subHourly, [] { Made m; m.step = 30; m.minute = 15; return madeRows(m); },
         17520, 30},
        {"5-minute rows of a leap year", subHourly, [] { Made m; m.step = 5; m.year = 2020; return madeRows(m); }, 105408, 5},
    };
    for (const auto& c : cases) {
        WeatherYear year{};
        year.hours = c.rows();
        WeatherProblem problem{};
        // ASSERT ends the test on a refused year, so the size, step and front() checks below never
        // run on it.
        ASSERT_TRUE(checkWeatherCalendar(year, c.rule, problem)) << c.name << ": " << problem.line << " " << problem.message;
        EXPECT_EQ(year.hours.size(), c.count) << c.name;
        EXPECT_EQ(year.stepMinutes, c.step) << c.name;
        // month * 100 + day packs the date: 101 is 1 January, 1231 is 31 December.
        EXPECT_EQ(year.hours.front().month * 100 + year.hours.front().day, 101) << c.name;
        EXPECT_EQ(year.hours.back().month * 100 + year.hours.back().day, 1231) << c.name;
        for (size_t i = 1; i < year.hours.size(); ++i) {
            const WeatherHour &a = year.hours[i - 1], &b = year.hours[i];
            // Stamps must strictly increase, so a repeated stamp fails as well as a reversed pair;
            // the year is left out because typical and southern years mix years.
            ASSERT_LT(std::make_tuple(a.month, a.day, a.hour, a.minute), std::make_tuple(b.month, b.day, b.hour, b.minute))
                << c.name << " at " << i;
        }
    }
}

}  // namespace
