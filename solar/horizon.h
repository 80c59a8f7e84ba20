// SPDX-License-Identifier: GPL-2.0-or-later
// A horizon profile seen from the site: its elevation in any direction (linear between the
// profile's points, round the circle), whether it hides the sun, and the share of a plane's
// isotropic sky view it hides.
#pragma once
#include "weather/horizon_file.h"

// Elevation in degrees of the profile at an azimuth in degrees from north clockwise.
double horizonElevationAt(const HorizonProfile& profile, double azimuthFromNorth);

// The share of a plane's view of an isotropic sky that the profile hides: the integral of
// max(cos theta, 0) dOmega over the part of the dome below the profile, over the same integral
// over the whole dome (theta the angle to the plane's unit normal east, north, up). Elevations
// below 0 hide nothing. Worked once per plane: 1440 azimuth steps, the elevation integral in
// closed form.
double hiddenSkyShare(const HorizonProfile& profile, double east, double north, double up);
