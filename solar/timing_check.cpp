// SPDX-License-Identifier: GPL-2.0-or-later
#include "solar/timing_check.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int tenthsEitherWay = 20;       // timingLargestShift in tenths
constexpr int64_t microsPerTenth = 360000000;
constexpr size_t clearestShare = 10;      // one day in ten
constexpr size_t mostDays = 40;           // enough to average the weather out, cheap to work

struct Day {
    size_t first, count;  // hours [first, first + count)
    double clearness;
};

}  // namespace

double estimateTimeShift(const WeatherYear& year, const WeatherSky& sky) {
    const double latitude = year.site.latitude, longitude = year.site.longitude;
    // The days in the file's order, each with its clearness; a day lacking an hour is left out.
    std::vector<Day> days;
    for (size_t i = 0, end = 0; i < year.hours.size(); i = end) {
        end = dayEndOf(year, i);
        double global = 0, extraterrestrial = 0;
        bool whole = true;
        for (size_t k = i; k < end; ++k) {
            const HourSky& h = sky.hours[k];
            if (std::isnan(h.ghi)) whole = false;
            global += h.ghi;
            extraterrestrial += h.sun.e0 * std::max(h.sun.up, 0.0) * h.sunlit;
        }
        if (whole && extraterrestrial > 0 && global > 0) days.push_back({i, end - i, global / extraterrestrial});
    }
    if (days.empty()) return std::nan("");
    const size_t keep = std::min(mostDays, std::max<size_t>(1, days.size() / clearestShare));
    std::partial_sort(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(keep), days.end(),
                      [](const Day& a, const Day& b) { return a.clearness > b.clearness; });
    days.resize(keep);

    std::vector<int64_t> moments;
    std::vector<double> global;
    for (const Day& d : days) {
        for (size_t i = d.first; i < d.first + d.count; ++i) {
            if (!(sky.hours[i].ghi > 0)) continue;
            moments.push_back(year.hours[i].moment + sky.shift);
            global.push_back(sky.hours[i].ghi);
        }
    }
    if (moments.empty()) return std::nan("");
    // The east-west moment of the global with the moments moved by a shift: positive while the
    // light leans to the morning. It falls as the shift grows (the sun moves west), so the
    // balance is found by halving the range of tenths.
    auto eastward = [&](int tenths) {
        double sum = 0;
        for (size_t i = 0; i < moments.size(); ++i) {
            sum += global[i] * sunAt(moments[i] + tenths * microsPerTenth, latitude, longitude).east;
        }
        return sum;
    };
    int lo = -tenthsEitherWay, hi = tenthsEitherWay;
    double atLo = eastward(lo), atHi = eastward(hi);
    if (atLo <= 0) return lo / 10.0;
    if (atHi >= 0) return hi / 10.0;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        const double at = eastward(mid);
        if (at > 0) {
            lo = mid;
            atLo = at;
        } else {
            hi = mid;
            atHi = at;
        }
    }
    return (std::fabs(atLo) <= std::fabs(atHi) ? lo : hi) / 10.0;
}
