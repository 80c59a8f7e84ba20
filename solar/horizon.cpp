// SPDX-License-Identifier: GPL-2.0-or-later
#include "solar/horizon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
constexpr double radiansPerDegree = pi / 180;
// Azimuth steps of the hidden share: a quarter of a degree, finer than any profile is surveyed.
constexpr int azimuthSteps = 1440;

// The integral over elevation e from 0 to top of max(a cos e + u sin e, 0) cos e: the plane's
// cosine of incidence towards (e, azimuth) is a cos e + u sin e = r cos(e - d), positive within a
// half turn of d, and r cos(e - d) cos e integrates to r/2 (sin(2e - d)/2 + e cos d).
double columnIntegral(double a, double u, double top) {
    const double r = std::hypot(a, u);
    if (r == 0 || top <= 0) return 0;
    const double d = std::atan2(u, a);
    const double lo = std::max(0.0, d - pi / 2), hi = std::min(top, d + pi / 2);
    if (hi <= lo) return 0;
    auto primitive = [&](double e) { return r / 2 * (std::sin(2 * e - d) / 2 + e * std::cos(d)); };
    return primitive(hi) - primitive(lo);
}

}  // namespace

double horizonElevationAt(const HorizonProfile& p, double azimuth) {
    const size_t n = p.azimuth.size();
    if (n == 0) return 0;
    if (n == 1) return p.elevation[0];
    double a = std::fmod(azimuth, 360.0);
    if (a < 0) a += 360;
    // The first point not below a: between it and the one before, round the circle.
    const size_t hi = static_cast<size_t>(std::lower_bound(p.azimuth.begin(), p.azimuth.end(), a) - p.azimuth.begin());
    const size_t from = hi == 0 ? n - 1 : hi - 1, to = hi == n ? 0 : hi;
    double a0 = p.azimuth[from], a1 = p.azimuth[to];
    if (a1 <= a0) a1 += 360;  // the step over north
    if (a < a0) a += 360;
    const double t = (a - a0) / (a1 - a0);
    return p.elevation[from] + t * (p.elevation[to] - p.elevation[from]);
}

double hiddenSkyShare(const HorizonProfile& profile, double east, double north, double up) {
    double hidden = 0, dome = 0;
    for (int k = 0; k < azimuthSteps; ++k) {
        const double azimuth = (k + 0.5) * 360.0 / azimuthSteps;
        const double g = azimuth * radiansPerDegree;
        const double a = east * std::sin(g) + north * std::cos(g);
        hidden += columnIntegral(a, up, horizonElevationAt(profile, azimuth) * radiansPerDegree);
        dome += columnIntegral(a, up, pi / 2);
    }
    return dome > 0 ? std::min(hidden / dome, 1.0) : 0;
}
