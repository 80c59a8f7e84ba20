// SPDX-License-Identifier: GPL-2.0-or-later
#include "solar/sky_models.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double radiansPerDegree = std::numbers::pi / 180;

// Kasten & Young (1989).
constexpr double airMassA = 0.50572, airMassB = 96.07995, airMassC = -1.6364;

// Hay & Davies: the lowest sun the circumsolar part is divided by.
const double hayDaviesLowestCosZenith = std::cos(89 * radiansPerDegree);

// Perez et al. (1990): kappa of the sky clearness, the lowest cos z of the circumsolar divisor,
// the bins' lower edges and the "all sites composite" rows f11 f12 f13 f21 f22 f23.
constexpr double perezKappa = 1.041;
const double perezLowestCosZenith = std::cos(85 * radiansPerDegree);
constexpr double perezBinEdges[8] = {1, 1.065, 1.23, 1.5, 1.95, 2.8, 4.5, 6.2};
constexpr double perezAllSitesComposite1990[8][6] = {
    {-0.008, 0.588, -0.062, -0.060, 0.072, -0.022},
    {0.130, 0.683, -0.151, -0.019, 0.066, -0.029},
    {0.330, 0.487, -0.221, 0.055, -0.064, -0.026},
    {0.568, 0.187, -0.295, 0.109, -0.152, -0.014},
    {0.873, -0.392, -0.362, 0.226, -0.462, 0.001},
    {1.132, -1.237, -0.412, 0.288, -0.823, 0.056},
    {1.060, -1.600, -0.359, 0.264, -1.127, 0.131},
    {0.678, -0.327, -0.250, 0.156, -1.377, 0.251},
};

}  // namespace

const char* skyModelName(SkyModel model) {
    switch (model) {
        case SkyModel::hayDavies: return "haydavies";
        case SkyModel::perez: return "perez";
        case SkyModel::isotropic: break;
    }
    return "isotropic";
}

double relativeAirMass(double zenithDegrees) {
    return 1 / (std::cos(zenithDegrees * radiansPerDegree) + airMassA * std::pow(airMassB - zenithDegrees, airMassC));
}

SkyShares isotropicSky() { return {1, 0, 0}; }

SkyShares hayDaviesSky(double dni, double e0n, double cosZenith) {
    const double a = dni / e0n;
    return {1 - a, a / std::max(cosZenith, hayDaviesLowestCosZenith), 0};
}

int perezClearnessBin(double clearness) {
    int bin = 0;
    for (int k = 1; k < 8; ++k) {
        if (clearness >= perezBinEdges[k]) bin = k;
    }
    return bin;
}

PerezSky perezSky(double dhi, double dni, double e0n, double zenithDegrees) {
    PerezSky p{};
    if (!(dhi > 0)) return p;  // no diffuse: the clearness is undefined and nothing is shared
    const double z = zenithDegrees * radiansPerDegree;
    const double kz3 = perezKappa * z * z * z;
    p.clearness = ((dhi + dni) / dhi + kz3) / (1 + kz3);
    p.brightness = dhi * relativeAirMass(zenithDegrees) / e0n;
    p.bin = perezClearnessBin(p.clearness);
    const double* f = perezAllSitesComposite1990[p.bin];
    p.f1 = std::max(0.0, f[0] + f[1] * p.brightness + f[2] * z);
    p.f2 = f[3] + f[4] * p.brightness + f[5] * z;
    const double b = std::max(perezLowestCosZenith, std::cos(z));
    p.shares = {1 - p.f1, p.f1 / b, p.f2};
    return p;
}
