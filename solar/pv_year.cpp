// SPDX-License-Identifier: GPL-2.0-or-later
#include "solar/pv_year.h"

#include <cmath>

namespace {

// Turns the plane's Wh/m2 into kWh/m2, the hours at 1000 W/m2 that the performance ratio divides
// by.
constexpr double wattHoursPerKilowattHour = 1000;

// NaN marks a value the weather file did not give for that row.
bool missing(double v) { return std::isnan(v); }

void add(PvSums& to, const PvSums& from) {
    to.planeWh += from.planeWh;
    to.acWh += from.acWh;
}

double airTemperatureOf(const WeatherHour& w) {
    return missing(w.airTemperature) ? pvDefaultAirTemperature : w.airTemperature;
}

double windSpeedOf(const WeatherHour& w) { return missing(w.windSpeed) ? pvDefaultWindSpeed : w.windSpeed; }

}  // namespace

void pvWeatherGapsOf(const WeatherYear& year, PvWeatherGaps months[12]) {
    // All twelve months are zeroed before counting, so earlier counts never carry over; each
    // w.month must be 1..12 to index the array.
    for (int m = 0; m < 12; ++m) months[m] = PvWeatherGaps{};
    for (const WeatherHour& w : year.hours) {
        PvWeatherGaps& g = months[w.month - 1];
        // The post-increment test is true only while the count is still 0, so each month keeps the
        // line of its first gap; a column the file lacks counts nothing.
        if (year.hasTemperature && missing(w.airTemperature) && g.temperature++ == 0) {
            g.firstTemperatureLine = w.line;
        }
        if (year.hasWind && missing(w.windSpeed) && g.wind++ == 0) g.firstWindLine = w.line;
    }
}

PvHour pvHourOfYear(const WeatherYear& year, const WeatherSky& sky, size_t i,
                    const PlaneView& plane, const PvSystem& system) {
    // year.hours and sky.hours must line up index for index, since i reads both.
    const WeatherHour& w = year.hours[i];
    return pvHourOf(planeHourOf(sky.hours[i], plane), airTemperatureOf(w), windSpeedOf(w), system);
}

namespace {

// The row's sums, or none when it has no global horizontal irradiance: its W/m2 and W over its
// step, share of an hour long (1 for an hourly file), as the plane's own sums take them.
PvSums hourSums(const WeatherYear& year, const WeatherSky& sky, size_t i, const PlaneView& plane,
                const PvSystem& system) {
    const HourSky& h = sky.hours[i];
    if (missing(h.ghi)) return {0, 0};
    const WeatherHour& w = year.hours[i];
    const PlaneHour p = planeHourOf(h, plane);
    // W/m2 and W times the row's share of an hour give Wh: a half-hourly row at 800 W/m2 adds 400
    // Wh/m2.
    const double hours = rowHours(year);
    return {p.total * hours, pvHourOf(p, airTemperatureOf(w), windSpeedOf(w), system).ac * hours};
}

}  // namespace

void pvYearOnPlane(const WeatherYear& year, const WeatherSky& sky, const PlaneView& plane,
                   const PvSystem& system, int onlyMonth, PvYearResult& out) {
    out.days.clear();
    out.months.clear();
    PvSums months[12] = {};
    bool monthSeen[12] = {};
    for (size_t first = 0, end = 0; first < year.hours.size(); first = end) {
        // end is set before any continue, so a skipped day still moves first on to the next day's
        // start.
        end = dayEndOf(year, first);
        const int month = year.hours[first].month;
        if (onlyMonth != 0 && month != onlyMonth) continue;
        PvSums day{0, 0};
        for (size_t i = first; i < end; ++i) add(day, hourSums(year, sky, i, plane, system));
        out.days.push_back(day);
        add(months[month - 1], day);
        monthSeen[month - 1] = true;
    }
    out.whole = PvSums{0, 0};
    // Months go out in calendar order, only those with at least one day, and the whole is the sum
    // of exactly those.
    for (int m = 0; m < 12; ++m) {
        if (!monthSeen[m]) continue;
        out.months.push_back(months[m]);
        add(out.whole, months[m]);
    }
}

PvSums pvTotalOnPlane(const WeatherYear& year, const WeatherSky& sky, const PlaneView& plane,
                      const PvSystem& system, int onlyMonth) {
    PvSums total{0, 0};
    // Adds the same hours as pvYearOnPlane, without forming day or month rows.
    for (size_t i = 0; i < sky.hours.size(); ++i) {
        if (onlyMonth != 0 && year.hours[i].month != onlyMonth) continue;
        add(total, hourSums(year, sky, i, plane, system));
    }
    return total;
}

double specificYield(const PvSums& sums, const PvSystem& system) {
    // For example, 1,200,000 Wh from a 1000 W nameplate gives 1200 kWh/kWp.
    return sums.acWh / system.dcNameplate;  // Wh/W is kWh/kW
}

double performanceRatio(const PvSums& sums, const PvSystem& system) {
    // The negated test also sends a NaN sum to NaN, and a zero sum gives NaN rather than a
    // division by zero.
    if (!(sums.planeWh > 0)) return NAN;
    // For example, 1200 kWh/kWp over 1500 kWh/m2 gives 0.8.
    return specificYield(sums, system) / (sums.planeWh / wattHoursPerKilowattHour);
}
