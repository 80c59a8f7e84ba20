// SPDX-License-Identifier: GPL-2.0-or-later
// The sky's diffuse light on a tilted plane by the published models, one function each. A model
// turns an hour's diffuse horizontal into shares that do not depend on the plane, so the sky of
// the hours is worked out once and any number of planes read it:
//   sky diffuse on the plane = DHI * (isotropic * (1 + cos slope)/2
//                                     + circumsolar * max(cos incidence, 0)
//                                     + horizonBand * sin slope), never below 0.
#pragma once

enum class SkyModel {
    isotropic,  // Liu & Jordan: the whole dome equally bright
    hayDavies,  // Hay & Davies (1980): a circumsolar part in proportion to the beam
    perez,      // Perez et al. (1990): circumsolar, horizon band, isotropic
};

// The name the command line and the output give the model.
const char* skyModelName(SkyModel model);

struct SkyShares {
    double isotropic;    // share of DHI seen as an isotropic dome
    double circumsolar;  // per unit of the cosine of incidence (the model's divisor taken in)
    double horizonBand;  // per unit of the sine of the slope
};

// Relative optical air mass, Kasten & Young (1989); zenith in degrees, below 96.07995.
double relativeAirMass(double zenithDegrees);

// Liu & Jordan: all of DHI isotropic.
SkyShares isotropicSky();

// Hay & Davies (1980): anisotropy index A = DNI / E0n, circumsolar A / max(cos z, cos 89),
// isotropic 1 - A.
SkyShares hayDaviesSky(double dni, double e0n, double cosZenith);

// Perez et al. (1990), "all sites composite" coefficients: the sky clearness bin (0..7) of the
// hour, then F1 and F2. No sky diffuse (all shares 0) when DHI is 0.
struct PerezSky {
    int bin;            // 0..7, sky clearness from 1, 1.065, 1.23, 1.5, 1.95, 2.8, 4.5, 6.2
    double clearness;   // epsilon
    double brightness;  // delta
    double f1, f2;
    SkyShares shares;
};
PerezSky perezSky(double dhi, double dni, double e0n, double zenithDegrees);

// The bin of a sky clearness: the last whose lower edge it reaches (0 below the first).
int perezClearnessBin(double clearness);
