// SPDX-License-Identifier: GPL-2.0-or-later
// The split of an hour's global horizontal into diffuse horizontal and beam normal by a diffuse
// fraction correlation of the hour's clearness index: the day model's three-piece correlation
// (Orgill & Hollands 1977) or Erbs, Klein & Duffie (1982). The beam normal is held to the
// extraterrestrial normal irradiance: what the sun gives above the atmosphere.
#pragma once

// The hour's clearness index: ghi / (e0 * max(cos zenith, 0.065)), at most 1.
double hourClearness(double ghi, double e0, double cosZenith);

// Orgill & Hollands (1977), the day model's three pieces, in double.
double diffuseFractionOf(double kt);

// Erbs, Klein & Duffie (1982): 1 - 0.09 kt up to 0.22, a quartic up to 0.80, 0.165 above.
double erbsDiffuseFraction(double kt);

struct HorizontalSplit {
    double diffuse;     // W/m2 on the horizontal
    double beamNormal;  // W/m2 on a plane facing the sun
};

// The split of ghi by a diffuse fraction: beam normal (ghi - diffuse) / cos z, none past 87
// degrees from the zenith or when it would be negative (then all of ghi is diffuse), and at most
// e0 (the rest of ghi then counted as diffuse).
HorizontalSplit splitByFraction(double ghi, double fraction, double cosZenith, double e0);
