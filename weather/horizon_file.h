// SPDX-License-Identifier: GPL-2.0-or-later
// A site's horizon profile read from text: a list of elevations at equal azimuth steps from
// north (PVGIS's userhorizon form), a CSV of horizon_azimuth,horizon_elevation, or what PVGIS's
// horizon tool exports (CSV or JSON, azimuth counted from south, west positive). Every form
// gives the same record, azimuths from north clockwise. No geometry here (solar/horizon.h).
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct HorizonProfile {
    std::vector<double> azimuth;    // degrees from north clockwise, 0 <= a < 360, increasing
    std::vector<double> elevation;  // degrees above the horizontal, -10..90, one per azimuth
};

// Points a profile may hold: a horizon surveyed every tenth of a degree.
constexpr size_t horizonMostPoints = 3600;
constexpr double horizonLowest = -10, horizonHighest = 90;

// True when the text looks like a list of numbers (digits, signs, points, exponents, commas and
// blanks only) rather than a file name.
bool looksLikeHorizonList(std::string_view text);

// Elevations at equal azimuth steps clockwise from north, comma-separated: n values stand at
// 0, 360/n, 2 * 360/n... degrees. False with a one-line problem when a value is not a number,
// is outside -10..90, or there is none.
bool readHorizonList(std::string_view text, HorizonProfile& profile, std::string& problem);

// A horizon file's whole text, its form known from the content: a JSON document with
// outputs.horizon_profile (PVGIS), a CSV whose header is horizon_azimuth,horizon_elevation, or
// PVGIS's CSV (its header row A, H_hor... with tab or comma separators). The same checks as the
// list, and an azimuth given twice is refused.
bool readHorizonText(std::string_view text, HorizonProfile& profile, std::string& problem);
