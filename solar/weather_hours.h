// SPDX-License-Identifier: GPL-2.0-or-later
// A weather year on a plane, hour by hour in double precision: the sun at the moment each value
// stands for (in an hour that holds a sunrise or a sunset, the middle of its sunlit part), the
// hour's clearness index and diffuse fraction, the beam and the diffuse on the horizontal, the
// sky model's shares and whether a horizon hides the sun; then the beam, the sky and the
// ground's reflection on the plane. The sky of the hours does not depend on the plane, so it is
// worked out once and any number of planes read it.
#pragma once
#include <cstdint>
#include <vector>

#include "solar/diffuse_split.h"
#include "solar/horizon.h"
#include "solar/period_sums.h"
#include "solar/sky_models.h"
#include "solar/solar_position.h"
#include "weather/horizon_file.h"
#include "weather/weather_file.h"

enum class DiffuseSource {
    model,     // the day model's diffuse fraction (Orgill & Hollands) of the hour's clearness
    measured,  // the file's diffuse horizontal and beam normal, where it has both and they agree
    erbs,      // Erbs et al. (1982) diffuse fraction of the hour's clearness
};

// One hour's sky on the horizontal.
struct HourSky {
    SunVector sun;
    double ghi;         // W/m2, NaN when missing (the hour is left out of every sum)
    double diffuse;     // diffuse horizontal used
    double beamNormal;  // beam normal used
    int64_t moment;     // the moment worked (UTC microseconds from 2000-01-01 0h)
    double sunlit;      // share of the hour the sun is above the horizon (0 or 1 but at sunrise/set)
    // The sky model's shares of the diffuse (see sky_models.h), held so that an hour left at
    // zero is the isotropic sky: the share taken from the isotropic dome (1 - isotropic).
    double isotropicLoss, circumsolar, horizonBand;
    bool blocked;       // the sun is below the horizon profile: no beam, no circumsolar part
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
    int inconsistent;      // --diffuse measured: hours whose diffuse exceeds the global by more
                           // than 5% + 5 W/m2 or whose beam normal exceeds E0n, split by the model
    long firstInconsistentLine;
};

// How the hours' sky is worked out beyond the default (isotropic, no horizon, no shift).
struct SkyChoice {
    DiffuseSource source;
    SkyModel model;
    const HorizonProfile* horizon;  // null: a flat horizon
    int64_t shift;                  // microseconds added to every value's moment
};

struct WeatherSky {
    std::vector<HourSky> hours;  // one per hour of the year, in the file's order
    MonthGaps months[12];
    SkyModel model;
    HorizonProfile horizon;      // empty: none
    HorizonColumns horizonColumns;  // the profile as every plane's hidden share reads it
    int64_t shift;
};

// The sun and the horizontal's sky of every hour. sunScratch is reused between calls.
void skyOfYear(const WeatherYear& year, DiffuseSource source, WeatherSky& sky,
               std::vector<SunVector>& sunScratch);
void skyOfYear(const WeatherYear& year, const SkyChoice& choice, WeatherSky& sky,
               std::vector<SunVector>& sunScratch);

// The sky model's shares of an hour whose sun, diffuse and beam normal are set (the sun down:
// all isotropic).
void shareSky(HourSky& hour, SkyModel model);

// The plane, as its sines and cosines: outward normal in the horizon frame and view factors.
struct PlaneView {
    double east, north, up;   // unit normal
    double skyView;           // (1 + cos slope) / 2
    double groundView;        // (1 - cos slope) / 2, times the reflectance
    double sinSlope;
    double isotropicView;     // skyView less the share a horizon hides
};

// slope and azimuth in degrees (azimuth 0 south, negative east), reflectance 0..1.
PlaneView planeViewOf(double slope, double azimuth, double reflectance);
// The same plane under the sky's horizon (its hidden share worked out once here).
PlaneView planeViewUnder(const WeatherSky& sky, double slope, double azimuth, double reflectance);

// One hour on the plane, W/m2: direct (beam on the plane), the sky's diffuse and its parts,
// reflected, total, and the cosine of incidence of the beam (whatever the sun's height).
struct PlaneHour {
    double direct, diffuse, reflected, total;
    double cosIncidence;
    double isotropic, circumsolar, horizonBand;  // the diffuse's parts (they add up to it)
};

PlaneHour planeHourOf(const HourSky& hour, const PlaneView& plane);

// The hours one row of the year stands for: 1 for hourly files, the step's share of an hour for
// sub-hourly ones; a row's W/m2 times this is its Wh/m2.
double rowHours(const WeatherYear& year);

// The row after the last of the day whose rows begin at row first (the rows are in calendar
// order): the day's rows are first up to it.
size_t dayEndOf(const WeatherYear& year, size_t first);

// The year on the plane as --year gives it: day rows in calendar order (each the run of its
// stamp's month and day), month rows 1..12, the year; sums formed in double and rounded once,
// each row's W/m2 counted over its step (year.stepMinutes) in Wh/m2.
// Every row counts the daylight hours it lacks and is incomplete past 10% of them.
// onlyMonth 1..12 keeps one month, 0 all.
void weatherYearOnPlane(const WeatherYear& year, const WeatherSky& sky, const PlaneView& plane,
                        int onlyMonth, YearResult& out);

// The total on the plane over the year (or month onlyMonth), Wh/m2: the sweep's measure.
double weatherTotalOnPlane(const WeatherYear& year, const WeatherSky& sky, const PlaneView& plane,
                           int onlyMonth);

// The twelve monthly KTs as the day model means KT: the month's global horizontal over its
// extraterrestrial horizontal with the day model's solar constant, hours lacking global
// horizontal left out of both, the sun sampled at the middle of each hour as the day model
// samples it. NaN for a month without any.
void monthlyClearness(const WeatherYear& year, const WeatherSky& sky, double kt[12]);
