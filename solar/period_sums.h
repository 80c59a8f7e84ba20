// SPDX-License-Identifier: GPL-2.0-or-later
// The sums of a plane's days, months and year, in Wh/m2 and MJ/m2: what the day model's year and
// a weather year's hours both give, and what the table writes and charts.
#pragma once
#include <vector>

struct DaySums {
    int month, day;
    float direct, diffuse, reflected, total;  // Wh/m2, the model's day sums
    float dailyMJ;
    int missing;      // a weather year's daylight hours without data (0 for the day model)
    bool incomplete;  // more than 10% of them
};

// A month (month 1..12) or the year (month 0): sums of its days formed in double precision in
// day order, each rounded once to single.
struct PeriodSums {
    int month;
    int days;
    float direct, diffuse, reflected, total;  // Wh/m2
    float mj;                                 // sum of the days' daily MJ/m2
    float meanDailyMJ;                        // mj / days
    float kwh;                                // total / 1000
    int missing;                              // as in DaySums
    bool incomplete;
};

// A period's row from its sums in double precision, each rounded once to single: the mean daily
// MJ/m2 is mj over days (0 for no day), kWh/m2 the total over 1000.
inline PeriodSums periodSumsOf(int month, int days, double direct, double diffuse, double reflected, double total,
                               double mj, int missing, bool incomplete) {
    return {month,
            days,
            static_cast<float>(direct),
            static_cast<float>(diffuse),
            static_cast<float>(reflected),
            static_cast<float>(total),
            static_cast<float>(mj),
            static_cast<float>(days > 0 ? mj / days : 0),
            static_cast<float>(total / 1000),
            missing,
            incomplete};
}

struct YearResult {
    std::vector<DaySums> days;
    std::vector<PeriodSums> months;
    PeriodSums whole;  // the months run (all twelve, or the one asked for)
    bool counted;      // a weather year: rows carry missing and incomplete
};
