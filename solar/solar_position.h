// SPDX-License-Identifier: GPL-2.0-or-later
// The sun's position seen from a site at a moment (UTC), by the PSA algorithm of Blanco-Muriel,
// Alarcón-Padilla, López-Moratalla and Lara-Coira, "Computing the solar vector", Solar Energy 70
// (2001) 431-441: ecliptic coordinates from the days since J2000.0, the Greenwich mean sidereal
// time, then the local zenith and azimuth with the parallax of the Earth's radius; no refraction.
// Its authors give 0.0083 degrees as the largest error against the exact ephemeris over
// 1999-2015 (about 0.01 degrees over the decades either side). The Earth-Sun distance is the
// Astronomical Almanac's series in the same mean anomaly.
#pragma once
#include <cstddef>
#include <cstdint>

// The sun as a unit vector in the site's horizon frame, and the extraterrestrial normal
// irradiance of that moment.
struct SunVector {
    double up;     // cosine of the zenith angle
    double east;   // sin(zenith) * sin(azimuth from north)
    double north;  // sin(zenith) * cos(azimuth from north)
    double e0;     // W/m2: 1367 corrected for the Earth-Sun distance
};

constexpr double solarConstantNormal = 1367;  // W/m2 at one astronomical unit

// The sun at the moment (microseconds from 2000-01-01 0h UTC) seen from the site, every sine
// and cosine evaluated afresh.
SunVector sunAt(int64_t moment, double latitude, double longitude);

// The sun at each of count moments. Where a moment is one hour after the one before, the
// angles that grow fast in proportion to time (mean anomaly, mean longitude, sidereal time) are
// advanced by a fixed rotation instead of new sines and cosines, and the node's and the
// obliquity's slow terms (under 5e-8 radians a day) are kept from the run's first hour;
// everything is taken afresh every 24 hours. Within 1e-5 degrees of sunAt, and some three
// times faster.
void sunForMoments(const int64_t* moments, size_t count, double latitude, double longitude,
                   SunVector* out);

// Zenith angle in degrees of the vector.
double zenithDegrees(const SunVector& sun);
// Azimuth in degrees as the plane's is counted: 0 south, negative east, positive west.
double azimuthDegrees(const SunVector& sun);
