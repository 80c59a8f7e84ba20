// SPDX-License-Identifier: GPL-2.0-or-later
// A PV system through a weather year on a plane: each hour's plane values, the file's air
// temperature and wind through the chain of pv_system, and the AC energy of the days, the months
// and the year beside the plane's irradiation. The hours each month lacks a temperature or a wind
// speed are counted; such an hour takes the defaults below.
#pragma once
#include <cstddef>
#include <vector>

#include "solar/pv_system.h"
#include "solar/weather_hours.h"
#include "weather/weather_file.h"

// What an hour without the file's value takes.
constexpr double pvDefaultAirTemperature = 20;  // degrees C
constexpr double pvDefaultWindSpeed = 1;        // m/s

// The hours of a month without air temperature or wind speed, where the file carries them.
struct PvWeatherGaps {
    int temperature;
    long firstTemperatureLine;  // where the first is written (0 when none)
    int wind;
    long firstWindLine;
};

void pvWeatherGapsOf(const WeatherYear& year, PvWeatherGaps months[12]);

// A period's sums in double: the plane's irradiation and the system's AC energy. Hours without
// global horizontal irradiance are left out of both, as from the plane's sums.
struct PvSums {
    double planeWh;  // Wh/m2 on the plane (the total, before the cover's loss)
    double acWh;     // Wh out of the inverter
};

// The rows of weatherYearOnPlane, in its order: the days (each the run of its stamp's date), the
// months present, the year (or the one month onlyMonth).
struct PvYearResult {
    std::vector<PvSums> days;
    std::vector<PvSums> months;
    PvSums whole;
};

// Hour i of the year through the system (the hour's temperature and wind, or the defaults).
PvHour pvHourOfYear(const WeatherYear& year, const WeatherSky& sky, size_t i,
                    const PlaneView& plane, const PvSystem& system);

void pvYearOnPlane(const WeatherYear& year, const WeatherSky& sky, const PlaneView& plane,
                   const PvSystem& system, int onlyMonth, PvYearResult& out);

// The year's (or month onlyMonth's) sums alone: the sweep's measure.
PvSums pvTotalOnPlane(const WeatherYear& year, const WeatherSky& sky, const PlaneView& plane,
                      const PvSystem& system, int onlyMonth);

// kWh per kWp of nameplate: the AC energy over the system's size.
double specificYield(const PvSums& sums, const PvSystem& system);
// The specific yield over the plane's kWh/m2 (the hours at 1000 W/m2): NaN when the plane had no
// light.
double performanceRatio(const PvSums& sums, const PvSystem& system);
