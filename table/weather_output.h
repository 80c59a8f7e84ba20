// SPDX-License-Identifier: GPL-2.0-or-later
// A weather year's hours and site as heliox4-table writes them, through table_output.
#pragma once
#include "solar/pv_system.h"
#include "solar/weather_hours.h"
#include "weather/weather_file.h"

// A row per hour (or per hour of month onlyMonth) as CSV or JSON: the stamp, the moment, zenith
// and azimuth, the horizontal's global, diffuse and beam normal, the plane's four values; with a
// PV system its cell temperature, DC and AC.
void writeHourlyCsv(const WeatherYear& year, const WeatherSky& sky, const PlaneView& plane, int onlyMonth,
                    const PvSystem* pv = nullptr);
void writeHourlyJson(const WeatherYear& year, const WeatherSky& sky, const PlaneView& plane, int onlyMonth,
                     const PvSystem* pv = nullptr);

// The JSON members naming the weather year: "weather" (the format), "latitude", "longitude",
// "elevation", "time_zone", without braces.
void writeWeatherSiteJson(const WeatherYear& year);
