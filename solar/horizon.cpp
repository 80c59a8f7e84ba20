// SPDX-License-Identifier: GPL-2.0-or-later
#include "solar/horizon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
constexpr double radiansPerDegree = pi / 180;
constexpr int azimuthSteps = 1440;

// The integral of (a cos e + u sin e) cos e over e: with r cos(e - d) for the cosine of
// incidence, r/2 (sin(2e - d)/2 + e cos d), written without d.
double primitive(double a, double u, double e) {
    return ((a * std::sin(2 * e) - u * std::cos(2 * e)) / 2 + a * e) / 2;
}

// The integral over e from 0 to the column's top of max(a cos e + u sin e, 0) cos e. The cosine
// of incidence is a sinusoid of e with zeros a half turn apart, so within a quarter turn it
// changes sign at most once, where tan e = -a / u.
double columnIntegral(double a, double u, const HorizonColumn& c) {
    const double atTop = a * c.cosTop + u * c.sinTop;
    // Both ends: the primitive at the top from its precomputed sines, at 0 it is -u / 4.
    const double top = ((a * c.sin2Top - u * c.cos2Top) / 2 + a * c.top) / 2, bottom = -u / 4;
    if (a >= 0 && atTop >= 0) return top - bottom;
    if (a < 0 && atTop <= 0) return 0;
    const double zero = std::atan(-a / u);
    return a >= 0 ? primitive(a, u, zero) - bottom : top - primitive(a, u, zero);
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

HorizonColumns horizonColumnsOf(const HorizonProfile& profile) {
    HorizonColumns out{{}, 2 * pi / azimuthSteps};
    for (int k = 0; k < azimuthSteps; ++k) {
        const double azimuth = (k + 0.5) * 360.0 / azimuthSteps;
        const double top = horizonElevationAt(profile, azimuth) * radiansPerDegree;
        if (!(top > 0)) continue;
        const double g = azimuth * radiansPerDegree;
        out.columns.push_back({std::sin(g), std::cos(g), top, std::sin(top), std::cos(top), std::sin(2 * top),
                               std::cos(2 * top)});
    }
    return out;
}

double hiddenSkyShare(const HorizonColumns& h, double east, double north, double up) {
    const double dome = pi * (1 + up) / 2;
    if (!(dome > 0)) return 0;
    double hidden = 0;
    for (const HorizonColumn& c : h.columns) hidden += columnIntegral(east * c.sinAzimuth + north * c.cosAzimuth, up, c);
    return std::clamp(hidden * h.width / dome, 0.0, 1.0);
}
