// SPDX-License-Identifier: GPL-2.0-or-later
// The sweep of planes: the total on each slope and azimuth of the grid for the day, the month
// or the year, computed on several threads to the same bits as on one, and the best plane.
#pragma once
#include <cstddef>
#include <vector>

#include "model/radiation_state.h"
#include "table/pv_options.h"
#include "table/sweep_grid.h"
#include "solar/weather_hours.h"

struct SweepPoint {
    float slope, azimuth;
    float mj;   // the period's total on the plane, MJ/m2 (the day's dailyMJ, or the sum of them)
    float kwh;  // the same in kWh/m2: the day sums of the total in Wh/m2, / 1000
    // With a PV system: its AC energy in kWh, kWh per kWp, and that over the plane's kWh/m2.
    float acKwh, specificYield, performanceRatio;
};

struct SweepRequest {
    RadiationState inputs;  // latitude, reflectance, day and month, and the fixed slope/azimuth
    float kt[12];            // KT of each month (a day run uses inputs.clearnessIndex)
    bool year;               // false: the day of inputs
    int onlyMonth;           // with year: 0 for the year, else the month
    SweepGrid grid;
    int threads;             // 0: one per core
    const WeatherYear* weather;  // a weather year's hours instead of the day model, or null
    const WeatherSky* sky;       // with weather: its sky, worked out once for every plane
    const PvOptions* pv = nullptr;  // with weather: a PV system on each plane, ranked by its AC
};

// Fills points in grid order: slope by slope, and for each slope azimuth by azimuth.
void runSweep(const SweepRequest& request, std::vector<SweepPoint>& points);

// The period the totals are of: "day", "month" or "year", as the JSON and the chart name it.
const char* periodName(const SweepRequest& request);

// The first point of largest mj (of largest acKwh when byAcEnergy) in grid order (points with a
// NaN total never win).
size_t bestPoint(const std::vector<SweepPoint>& points, bool byAcEnergy = false);

// Runs the grid and writes it: as CSV (the header first, flushed, so an output that cannot be
// written stops the run before the work), then every point or, with best, only the best one; or
// as the JSON document. points keep the grid for a chart. False, with nothing run, when the
// header could not be written.
bool runAndWriteSweep(const SweepRequest& request, bool json, bool best, std::vector<SweepPoint>& points);
