// SPDX-License-Identifier: GPL-2.0-or-later
// A horizon profile seen from the site: its elevation in any direction (linear between the
// profile's points, round the circle), whether it hides the sun, and the share of a plane's
// isotropic sky view it hides.
#pragma once
#include <vector>

#include "weather/horizon_file.h"

// Elevation in degrees of the profile at an azimuth in degrees from north clockwise.
double horizonElevationAt(const HorizonProfile& profile, double azimuthFromNorth);

// The profile cut into narrow columns of azimuth, what every plane's hidden share reads: only
// the columns that rise above the horizontal, each with the sines and cosines it needs.
struct HorizonColumn {
    double sinAzimuth, cosAzimuth;
    double top;              // elevation, radians, above 0
    double sinTop, cosTop;
    double sin2Top, cos2Top;
};
struct HorizonColumns {
    std::vector<HorizonColumn> columns;
    double width;  // radians of azimuth each column spans
};

// 1440 columns, a quarter of a degree each: finer than any profile is surveyed.
HorizonColumns horizonColumnsOf(const HorizonProfile& profile);

// The share of a plane's view of an isotropic sky that the profile hides: the integral of
// max(cos theta, 0) dOmega over the part of the dome below the profile, over the same integral
// over the whole dome, pi (1 + cos slope) / 2 (theta the angle to the plane's unit normal east,
// north, up). Elevations below 0 hide nothing. The elevation integral of each column in closed
// form, the azimuth integral by the columns.
double hiddenSkyShare(const HorizonColumns& columns, double east, double north, double up);
