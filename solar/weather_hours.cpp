// SPDX-License-Identifier: GPL-2.0-or-later
#include "solar/weather_hours.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double radiansPerDegree = std::numbers::pi / 180;
constexpr double lowestCosZenith = 0.065;   // kt's denominator near the horizon
constexpr double beamZenithLimit = 87;      // degrees: past it all of the global is diffuse
const double beamCosZenithLimit = std::cos(beamZenithLimit * radiansPerDegree);
// The day model's three-piece diffuse fraction, in double.
constexpr double highClearness = 0.75, lowClearness = 0.35;
constexpr double clearSkyDiffuseFraction = 0.177;
constexpr double lowClearnessSlope = 0.249;
constexpr double midClearnessIntercept = 1.557, midClearnessSlope = 1.84;
// The day model's extraterrestrial constant (W/m2, no distance correction): a KT typed into it
// gives back the month's global horizontal only if it is measured against the same constant.
constexpr double dayModelSolarConstant = 1353;
constexpr double megajoulesPerWattHour = 3600.0 / 1000000;

bool missing(double v) { return std::isnan(v); }

struct Sums {
    double direct = 0, diffuse = 0, reflected = 0, total = 0;
    int days = 0, missingDaylight = 0, daylight = 0;

    void add(const PlaneHour& p) {
        direct += p.direct;
        diffuse += p.diffuse;
        reflected += p.reflected;
        total += p.total;
    }
    void add(const Sums& s) {
        direct += s.direct;
        diffuse += s.diffuse;
        reflected += s.reflected;
        total += s.total;
        days += s.days;
        missingDaylight += s.missingDaylight;
        daylight += s.daylight;
    }
    bool incomplete() const { return missingDaylight > incompleteShare * daylight; }
    DaySums day(int month, int dayOfMonth) const {
        return {month,
                dayOfMonth,
                static_cast<float>(direct),
                static_cast<float>(diffuse),
                static_cast<float>(reflected),
                static_cast<float>(total),
                static_cast<float>(total * megajoulesPerWattHour),
                missingDaylight,
                incomplete()};
    }
    PeriodSums period(int month) const {
        const double mj = total * megajoulesPerWattHour;
        return {month,
                days,
                static_cast<float>(direct),
                static_cast<float>(diffuse),
                static_cast<float>(reflected),
                static_cast<float>(total),
                static_cast<float>(mj),
                static_cast<float>(days > 0 ? mj / days : 0),
                static_cast<float>(total / 1000),
                missingDaylight,
                incomplete()};
    }
};

// The model's split of the global horizontal into diffuse and beam normal.
void modelSplit(HourSky& h) {
    const double kt = hourClearness(h.ghi, h.sun.e0, h.sun.up);
    h.diffuse = diffuseFractionOf(kt) * h.ghi;
    h.beamNormal = h.sun.up > beamCosZenithLimit ? (h.ghi - h.diffuse) / h.sun.up : 0;
    if (!(h.beamNormal > 0)) {
        h.beamNormal = 0;
        h.diffuse = h.ghi;
    }
}

}  // namespace

double hourClearness(double ghi, double e0, double cosZenith) {
    return std::min(ghi / (e0 * std::max(cosZenith, lowestCosZenith)), 1.0);
}

double diffuseFractionOf(double kt) {
    if (kt > highClearness) return clearSkyDiffuseFraction;
    if (kt < lowClearness) return 1 - lowClearnessSlope * kt;
    return midClearnessIntercept - midClearnessSlope * kt;
}

void skyOfYear(const WeatherYear& year, DiffuseSource source, WeatherSky& sky,
               std::vector<SunVector>& sunScratch) {
    const size_t n = year.hours.size();
    std::vector<int64_t> moments(n);
    for (size_t i = 0; i < n; ++i) moments[i] = year.hours[i].moment;
    sunScratch.resize(n);
    sunForMoments(moments.data(), n, year.site.latitude, year.site.longitude, sunScratch.data());
    sky.hours.resize(n);
    for (MonthGaps& g : sky.months) g = MonthGaps{};
    for (size_t i = 0; i < n; ++i) {
        const WeatherHour& w = year.hours[i];
        HourSky& h = sky.hours[i];
        MonthGaps& gaps = sky.months[w.month - 1];
        h.sun = sunScratch[i];
        const bool daylight = h.sun.up > 0;
        gaps.daylight += daylight;
        if (missing(w.ghi)) {
            h.ghi = h.diffuse = h.beamNormal = missingValue;
            if (gaps.missing++ == 0) gaps.firstLine = w.line;
            gaps.missingDaylight += daylight;
            continue;
        }
        h.ghi = std::max(w.ghi, 0.0);  // a sensor's small night-time negatives are no light
        if (source == DiffuseSource::measured && !missing(w.dhi) && !missing(w.dni)) {
            h.diffuse = std::max(w.dhi, 0.0);
            h.beamNormal = std::max(w.dni, 0.0);
            continue;
        }
        if (source == DiffuseSource::measured && gaps.modelled++ == 0) gaps.firstModelledLine = w.line;
        modelSplit(h);
    }
}

PlaneView planeViewOf(double slope, double azimuth, double reflectance) {
    const double b = slope * radiansPerDegree, g = azimuth * radiansPerDegree;
    const double cosSlope = std::cos(b);
    // The normal faces the plane's azimuth, counted from south with west positive.
    return {-std::sin(b) * std::sin(g), -std::sin(b) * std::cos(g), cosSlope, (1 + cosSlope) / 2,
            (1 - cosSlope) / 2 * reflectance};
}

PlaneHour planeHourOf(const HourSky& h, const PlaneView& p) {
    const double cosIncidence = h.sun.east * p.east + h.sun.north * p.north + h.sun.up * p.up;
    PlaneHour out;
    out.direct = h.sun.up > 0 && cosIncidence > 0 ? h.beamNormal * cosIncidence : 0;
    out.diffuse = h.diffuse * p.skyView;
    out.reflected = h.ghi * p.groundView;
    out.total = out.direct + out.diffuse + out.reflected;
    out.cosIncidence = cosIncidence;
    return out;
}

void weatherYearOnPlane(const WeatherYear& year, const WeatherSky& sky, const PlaneView& plane,
                        int onlyMonth, YearResult& out) {
    out.days.clear();
    out.months.clear();
    out.counted = true;
    Sums months[12], day;
    const WeatherHour* dayOf = nullptr;
    auto closeDay = [&] {
        if (dayOf == nullptr) return;
        day.days = 1;
        out.days.push_back(day.day(dayOf->month, dayOf->day));
        months[dayOf->month - 1].add(day);
        day = Sums{};
    };
    for (size_t i = 0; i < year.hours.size(); ++i) {
        const WeatherHour& w = year.hours[i];
        if (onlyMonth != 0 && w.month != onlyMonth) continue;
        if (dayOf == nullptr || w.month != dayOf->month || w.day != dayOf->day) {
            closeDay();
            dayOf = &w;
        }
        const HourSky& h = sky.hours[i];
        const bool daylight = h.sun.up > 0;
        day.daylight += daylight;
        if (missing(h.ghi)) {
            day.missingDaylight += daylight;
            continue;
        }
        day.add(planeHourOf(h, plane));
    }
    closeDay();
    Sums whole;
    for (int m = 1; m <= 12; ++m) {
        if (months[m - 1].days == 0) continue;
        out.months.push_back(months[m - 1].period(m));
        whole.add(months[m - 1]);
    }
    out.whole = whole.period(0);
}

double weatherTotalOnPlane(const WeatherYear& year, const WeatherSky& sky, const PlaneView& plane,
                           int onlyMonth) {
    double total = 0;
    for (size_t i = 0; i < sky.hours.size(); ++i) {
        if (onlyMonth != 0 && year.hours[i].month != onlyMonth) continue;
        const HourSky& h = sky.hours[i];
        if (!missing(h.ghi)) total += planeHourOf(h, plane).total;
    }
    return total;
}

void monthlyClearness(const WeatherYear& year, const WeatherSky& sky, double kt[12]) {
    double global[12] = {}, extraterrestrial[12] = {};
    for (size_t i = 0; i < sky.hours.size(); ++i) {
        const HourSky& h = sky.hours[i];
        if (missing(h.ghi)) continue;
        const int m = year.hours[i].month - 1;
        global[m] += h.ghi;
        extraterrestrial[m] += dayModelSolarConstant * std::max(h.sun.up, 0.0);
    }
    for (int m = 0; m < 12; ++m) kt[m] = extraterrestrial[m] > 0 ? global[m] / extraterrestrial[m] : missingValue;
}
