// SPDX-License-Identifier: GPL-2.0-or-later
// PVGIS's JSON documents read as a stream of parser events (nlohmann::json's SAX interface), not
// built as a document tree: only the site's numbers and the hours are kept, so the memory taken
// is the year's and no more, and memory running out unwinds cleanly (a tree's destructor would
// itself allocate). A text that is not JSON is refused with the line, the byte offset and the
// parser's reason; a fault of an hour names its element of the array (counted from 1).
#pragma once
#include <string_view>

#include "weather/weather_file.h"

// Where a PVGIS JSON document keeps its hours, and the names of an hour's members.
struct JsonHourNames {
    const char* array;        // the member of "outputs" holding the hours: "tmy_hourly", "hourly"
    const char* time;         // the stamp "YYYYMMDD:HHMM" (UTC)
    const char* ghi;          // each an irradiance (null: missing); nullptr when not read
    const char* dni;
    const char* dhi;
    const char* temperature;  // the air temperature and the wind speed, read when present
    const char* wind;
};

// Reads inputs.location (latitude, longitude, elevation, an optional irradiance_time_offset)
// and the hours of outputs.<array> into year: each hour's stamp and values, its moment the
// stamp plus the offset (or defaultOffsetHours). A value named nullptr reads as missing.
// slope, when not null, gets inputs.mounting_system.fixed.slope.value (NaN when absent).
bool readJsonHours(std::string_view text, const JsonHourNames& names, double defaultOffsetHours,
                   WeatherYear& year, WeatherProblem& problem, double* slope = nullptr);
