// SPDX-License-Identifier: GPL-2.0-or-later
#include "solar/weather_hours.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "solar/horizon.h"

namespace {

constexpr double radiansPerDegree = std::numbers::pi / 180;
// The day model's extraterrestrial constant (W/m2, no distance correction): a KT typed into it
// gives back the month's global horizontal only if it is measured against the same constant.
constexpr double dayModelSolarConstant = 1353;
constexpr double megajoulesPerWattHour = 3600.0 / 1000000;
constexpr int64_t microsPerSecond = 1000000;
constexpr int64_t halfHour = 1800 * microsPerSecond;
// A measured hour is inconsistent when its diffuse exceeds its global by more than this share
// and these W/m2 (the sensors' own uncertainties), or its beam normal exceeds E0n.
constexpr double measuredDiffuseShare = 1.05, measuredDiffuseMargin = 5;

bool missing(double v) { return std::isnan(v); }

struct Sums {
    double direct = 0, diffuse = 0, reflected = 0, total = 0;
    int days = 0, missingDaylight = 0, daylight = 0;

    // A row's W/m2 over its step, share of an hour long: its Wh/m2 (times 1 for an hourly file,
    // which leaves every hourly sum as it was to the bit).
    void add(const PlaneHour& p, double share) {
        direct += p.direct * share;
        diffuse += p.diffuse * share;
        reflected += p.reflected * share;
        total += p.total * share;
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
        return periodSumsOf(month, days, direct, diffuse, reflected, total, total * megajoulesPerWattHour,
                            missingDaylight, incomplete());
    }
};

// The model's split of the global horizontal into diffuse and beam normal.
void modelSplit(HourSky& h, DiffuseSource source) {
    const double kt = hourClearness(h.ghi, h.sun.e0, h.sun.up);
    const double fraction = source == DiffuseSource::erbs ? erbsDiffuseFraction(kt) : diffuseFractionOf(kt);
    const HorizontalSplit split = splitByFraction(h.ghi, fraction, h.sun.up, h.sun.e0);
    h.diffuse = split.diffuse;
    h.beamNormal = split.beamNormal;
}

// The moment the sun's geometric elevation crosses 0 between start and end (microseconds), to
// the second counted from start: the first second it is up when rising, the last when setting.
// The sun's height is all but straight over an hour, so false position (Illinois' variant, on
// whole seconds) takes three or four positions where halving would take twelve.
int64_t horizonCrossing(int64_t start, int64_t end, bool rising, double latitude, double longitude) {
    // g(k) > 0 on the side of the hour's end, k seconds from start.
    auto g = [&](int64_t k) {
        const double up = sunAt(start + k * microsPerSecond, latitude, longitude).up;
        return rising ? up : -up;
    };
    int64_t lo = 0, hi = (end - start) / microsPerSecond;
    double gLo = g(lo), gHi = g(hi);
    int side = 0;
    while (hi - lo > 1) {
        const double at = static_cast<double>(hi - lo) * gLo / (gLo - gHi);
        // Where the sun's vector and the hour's ends disagree in the last digits, halve.
        const int64_t k = at > 0 && at < static_cast<double>(hi - lo)
                              ? std::clamp(lo + static_cast<int64_t>(std::llround(at)), lo + 1, hi - 1)
                              : lo + (hi - lo) / 2;
        const double gk = g(k);
        if (gk > 0) {
            hi = k;
            gHi = gk;
            if (side == -1) gLo /= 2;
            side = -1;
        } else {
            lo = k;
            gLo = gk;
            if (side == 1) gHi /= 2;
            side = 1;
        }
    }
    return start + (rising ? hi : lo) * microsPerSecond;
}

// The middle of the sunlit part of the hour [start, end] whose ends lie on either side of the
// horizon, to the second.
int64_t sunlitMiddle(int64_t start, int64_t end, bool rising, double latitude, double longitude, double& sunlit) {
    const int64_t c = horizonCrossing(start, end, rising, latitude, longitude);
    const int64_t from = rising ? c : start, to = rising ? end : c;
    sunlit = static_cast<double>(to - from) / static_cast<double>(end - start);
    return from + (to - from) / 2 / microsPerSecond * microsPerSecond;
}

bool measuredAgrees(const WeatherHour& w, double ghi, double e0) {
    return !(w.dhi > ghi * measuredDiffuseShare + measuredDiffuseMargin) && !(w.dni > e0);
}

}  // namespace

void shareSky(HourSky& h, SkyModel model) {
    h.isotropicLoss = h.circumsolar = h.horizonBand = 0;
    if (!(h.sun.up > 0) || model == SkyModel::isotropic) return;
    const SkyShares s = model == SkyModel::hayDavies
                            ? hayDaviesSky(h.beamNormal, h.sun.e0, h.sun.up)
                            : perezSky(h.diffuse, h.beamNormal, h.sun.e0, zenithDegrees(h.sun)).shares;
    h.isotropicLoss = 1 - s.isotropic;
    h.circumsolar = s.circumsolar;
    h.horizonBand = s.horizonBand;
}

void skyOfYear(const WeatherYear& year, DiffuseSource source, WeatherSky& sky,
               std::vector<SunVector>& sunScratch) {
    skyOfYear(year, SkyChoice{source, SkyModel::isotropic, nullptr, 0}, sky, sunScratch);
}

void skyOfYear(const WeatherYear& year, const SkyChoice& choice, WeatherSky& sky,
               std::vector<SunVector>& sunScratch) {
    const size_t n = year.hours.size();
    const double latitude = year.site.latitude, longitude = year.site.longitude;
    // A row stands for its step (an hour, or the 30 or 5 minutes of a sub-hourly file) about its
    // moment: a sunrise or a sunset inside that step moves the moment to its sunlit part.
    const int64_t halfStep = year.stepMinutes > 0 ? year.stepMinutes * 30 * microsPerSecond : halfHour;
    std::vector<int64_t> moments(n), starts(n);
    for (size_t i = 0; i < n; ++i) {
        moments[i] = year.hours[i].moment + choice.shift;
        starts[i] = moments[i] - halfStep;
    }
    sunScratch.resize(n);
    sunForMoments(moments.data(), n, latitude, longitude, sunScratch.data());
    // The sun at each hour's start; an hour's end is the next hour's start where they follow.
    std::vector<SunVector> edges(n);
    sunForMoments(starts.data(), n, latitude, longitude, edges.data());
    sky.hours.resize(n);
    sky.model = choice.model;
    sky.shift = choice.shift;
    sky.horizon = choice.horizon != nullptr ? *choice.horizon : HorizonProfile{};
    const bool horizon = !sky.horizon.azimuth.empty();
    sky.horizonColumns = horizonColumnsOf(sky.horizon);
    for (MonthGaps& g : sky.months) g = MonthGaps{};
    for (size_t i = 0; i < n; ++i) {
        const WeatherHour& w = year.hours[i];
        HourSky& h = sky.hours[i];
        MonthGaps& gaps = sky.months[w.month - 1];
        h = HourSky{};
        h.sun = sunScratch[i];
        h.moment = moments[i];
        const int64_t end = moments[i] + halfStep;
        const bool upStart = edges[i].up > 0;
        const bool upEnd = (i + 1 < n && starts[i + 1] == end ? edges[i + 1] : sunAt(end, latitude, longitude)).up > 0;
        if (upStart != upEnd) {
            h.moment = sunlitMiddle(starts[i], end, upEnd, latitude, longitude, h.sunlit);
            h.sun = sunAt(h.moment, latitude, longitude);
        } else {
            h.sunlit = h.sun.up > 0 ? 1 : 0;
        }
        const bool daylight = h.sun.up > 0;
        gaps.daylight += daylight;
        if (horizon && daylight) {
            const double elevation = std::asin(std::min(h.sun.up, 1.0)) / radiansPerDegree;
            const double azimuth = std::atan2(h.sun.east, h.sun.north) / radiansPerDegree;
            h.blocked = elevation < horizonElevationAt(sky.horizon, azimuth);
        }
        if (missing(w.ghi)) {
            h.ghi = h.diffuse = h.beamNormal = missingValue;
            if (gaps.missing++ == 0) gaps.firstLine = w.line;
            gaps.missingDaylight += daylight;
            continue;
        }
        h.ghi = std::max(w.ghi, 0.0);  // a sensor's small night-time negatives are no light
        if (choice.source == DiffuseSource::measured) {
            if (missing(w.dhi) || missing(w.dni)) {
                if (gaps.modelled++ == 0) gaps.firstModelledLine = w.line;
                modelSplit(h, DiffuseSource::model);
            } else if (!measuredAgrees(w, h.ghi, h.sun.e0)) {
                if (gaps.inconsistent++ == 0) gaps.firstInconsistentLine = w.line;
                modelSplit(h, DiffuseSource::model);
            } else {
                h.diffuse = std::max(w.dhi, 0.0);
                h.beamNormal = std::max(w.dni, 0.0);
            }
        } else {
            modelSplit(h, choice.source);
        }
        shareSky(h, choice.model);
    }
}

PlaneView planeViewOf(double slope, double azimuth, double reflectance) {
    const double b = slope * radiansPerDegree, g = azimuth * radiansPerDegree;
    const double cosSlope = std::cos(b);
    // The normal faces the plane's azimuth, counted from south with west positive.
    const double skyView = (1 + cosSlope) / 2;
    return {-std::sin(b) * std::sin(g), -std::sin(b) * std::cos(g), cosSlope, skyView,
            (1 - cosSlope) / 2 * reflectance, std::sin(b), skyView};
}

PlaneView planeViewUnder(const WeatherSky& sky, double slope, double azimuth, double reflectance) {
    PlaneView p = planeViewOf(slope, azimuth, reflectance);
    if (!sky.horizon.azimuth.empty()) {
        p.isotropicView = p.skyView * (1 - hiddenSkyShare(sky.horizonColumns, p.east, p.north, p.up));
    }
    return p;
}

double rowHours(const WeatherYear& year) { return year.stepMinutes / 60.0; }

size_t dayEndOf(const WeatherYear& year, size_t first) {
    size_t end = first;
    while (end < year.hours.size() && year.hours[end].month == year.hours[first].month &&
           year.hours[end].day == year.hours[first].day) {
        ++end;
    }
    return end;
}

PlaneHour planeHourOf(const HourSky& h, const PlaneView& p) {
    const double cosIncidence = h.sun.east * p.east + h.sun.north * p.north + h.sun.up * p.up;
    PlaneHour out;
    out.cosIncidence = cosIncidence;
    out.direct = h.sun.up > 0 && cosIncidence > 0 && !h.blocked ? h.beamNormal * cosIncidence : 0;
    out.isotropic = h.diffuse * ((1 - h.isotropicLoss) * p.isotropicView);
    out.circumsolar = h.blocked ? 0 : h.diffuse * (h.circumsolar * std::max(cosIncidence, 0.0));
    out.horizonBand = h.diffuse * (h.horizonBand * p.sinSlope);
    out.diffuse = out.isotropic + out.circumsolar + out.horizonBand;
    if (out.diffuse < 0) out.diffuse = out.isotropic = out.circumsolar = out.horizonBand = 0;  // Perez: never below 0
    out.reflected = h.ghi * p.groundView;
    out.total = out.direct + out.diffuse + out.reflected;
    return out;
}

void weatherYearOnPlane(const WeatherYear& year, const WeatherSky& sky, const PlaneView& plane,
                        int onlyMonth, YearResult& out) {
    out.days.clear();
    out.months.clear();
    out.counted = true;
    Sums months[12];
    for (size_t first = 0, end = 0; first < year.hours.size(); first = end) {
        end = dayEndOf(year, first);
        const WeatherHour& d = year.hours[first];
        if (onlyMonth != 0 && d.month != onlyMonth) continue;
        Sums day;
        for (size_t i = first; i < end; ++i) {
            const HourSky& h = sky.hours[i];
            const bool daylight = h.sun.up > 0;
            day.daylight += daylight;
            if (missing(h.ghi)) {
                day.missingDaylight += daylight;
                continue;
            }
            day.add(planeHourOf(h, plane), rowHours(year));
        }
        day.days = 1;
        out.days.push_back(day.day(d.month, d.day));
        months[d.month - 1].add(day);
    }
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
        if (!missing(h.ghi)) total += planeHourOf(h, plane).total * rowHours(year);
    }
    return total;
}

void monthlyClearness(const WeatherYear& year, const WeatherSky& sky, double kt[12]) {
    // The day model samples the sun at the middle of whole hours, a sunrise hour's too: its KT is
    // measured against the same samples, not against the sunlit moments the hours are worked at.
    const size_t n = year.hours.size();
    std::vector<int64_t> moments(n);
    for (size_t i = 0; i < n; ++i) moments[i] = year.hours[i].moment + sky.shift;
    std::vector<SunVector> suns(n);
    sunForMoments(moments.data(), n, year.site.latitude, year.site.longitude, suns.data());
    double global[12] = {}, extraterrestrial[12] = {};
    for (size_t i = 0; i < sky.hours.size(); ++i) {
        const HourSky& h = sky.hours[i];
        if (missing(h.ghi)) continue;
        const int m = year.hours[i].month - 1;
        global[m] += h.ghi;
        extraterrestrial[m] += dayModelSolarConstant * std::max(suns[i].up, 0.0);
    }
    for (int m = 0; m < 12; ++m) kt[m] = extraterrestrial[m] > 0 ? global[m] / extraterrestrial[m] : missingValue;
}
