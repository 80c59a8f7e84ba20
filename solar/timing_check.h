// SPDX-License-Identifier: GPL-2.0-or-later
// A check of a weather file's timing from its own data: on the year's clearest days a clear sky
// is as bright in the morning as in the afternoon at the same height of the sun, so the shift of
// the moments that balances the global's east-west moment (the global weighted by how far east
// the sun stands) shows where the values really stand.
#pragma once
#include "solar/weather_hours.h"

// Shifts tried: tenths of an hour within this many hours either way.
constexpr double timingLargestShift = 2;
// A shift at least this large is worth a word to the user.
constexpr double timingNotableShift = 0.4;

// The shift in hours (a multiple of 0.1 within +-2) that, added to the moments the sky was
// worked at (the file's moments plus the sky's shift, before any sunrise hour's own moment),
// best balances the morning and the afternoon of the clearest tenth of the days (whole days
// only, by their global over extraterrestrial). NaN when no day can be used.
double estimateTimeShift(const WeatherYear& year, const WeatherSky& sky);
