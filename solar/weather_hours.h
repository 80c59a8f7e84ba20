// SPDX-License-Identifier: GPL-2.0-or-later
// A weather year on a plane, hour by hour in double precision: the sun at the moment each value
// stands for, the hour's clearness index and diffuse fraction (the day model's three-piece
// correlation), the beam and the diffuse on the horizontal, then the isotropic sky and the
// ground's reflection on the plane. The sky of the hours does not depend on the plane, so it is
// worked out once and any number of planes read it.
#pragma once
#include <vector>

#include "solar/period_sums.h"
#include "solar/solar_position.h"
#include "weather/weather_file.h"

enum class DiffuseSource {
    model,     // the diffuse fraction from the hour's clearness index
    measured,  // the file's diffuse horizontal and beam normal, where it has both
};

// One hour's sky on the horizontal.
struct HourSky {
    SunVector sun;
    double ghi;         // W/m2, NaN when missing (the hour is left out of every sum)
    double diffuse;     // diffuse horizontal used
    double beamNormal;  // beam normal used
};

// A period missing more than this share of its daylight hours is flagged incomplete.
constexpr double incompleteShare = 0.10;

// Hours a month lacks: counted for the report on standard error and the output's flags.
struct MonthGaps {
    int missing;           // hours without the values the run needs
    int missingDaylight;   // of them, hours with the sun above the horizon
    int daylight;          // hours with the sun above the horizon
    long firstLine;        // where the first missing hour is written (0 when none)
    int modelled;          // --diffuse measured: hours without the file's diffuse or beam,
                           // given the correlation's instead
    long firstModelledLine;
};

struct WeatherSky {
    std::vector<HourSky> hours;  // one per hour of the year, in the file's order
    MonthGaps months[12];
};

// The sun and the horizontal's sky of every hour. sunScratch is reused between calls.
void skyOfYear(const WeatherYear& year, DiffuseSource source, WeatherSky& sky,
               std::vector<SunVector>& sunScratch);

// The plane, as its sines and cosines: outward normal in the horizon frame and view factors.
struct PlaneView {
    double east, north, up;   // unit normal
    double skyView;           // (1 + cos slope) / 2
    double groundView;        // (1 - cos slope) / 2, times the reflectance
};

// slope and azimuth in degrees (azimuth 0 south, negative east), reflectance 0..1.
PlaneView planeViewOf(double slope, double azimuth, double reflectance);

// One hour on the plane, W/m2.
struct PlaneHour {
    double direct, diffuse, reflected, total;
    double cosIncidence;  // the beam's angle of incidence on the plane (below 0: from behind)
};

PlaneHour planeHourOf(const HourSky& hour, const PlaneView& plane);

// The hour's clearness index: ghi / (e0 * max(cos zenith, 0.065)), at most 1.
double hourClearness(double ghi, double e0, double cosZenith);
// The day model's diffuse fraction of a clearness index.
double diffuseFractionOf(double kt);

// The year on the plane as --year gives it: day rows in the file's order (each the run of its
// stamp's month and day), month rows 1..12, the year; sums formed in double and rounded once.
// Every row counts the daylight hours it lacks and is incomplete past 10% of them.
// onlyMonth 1..12 keeps one month, 0 all.
void weatherYearOnPlane(const WeatherYear& year, const WeatherSky& sky, const PlaneView& plane,
                        int onlyMonth, YearResult& out);

// The total on the plane over the year (or month onlyMonth), Wh/m2: the sweep's measure.
double weatherTotalOnPlane(const WeatherYear& year, const WeatherSky& sky, const PlaneView& plane,
                           int onlyMonth);

// The twelve monthly KTs as the day model means KT: the month's global horizontal over its
// extraterrestrial horizontal with the day model's solar constant, hours lacking global
// horizontal left out of both. NaN for a month without any.
void monthlyClearness(const WeatherYear& year, const WeatherSky& sky, double kt[12]);
