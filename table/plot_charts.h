// SPDX-License-Identifier: GPL-2.0-or-later
// The three charts of heliox4-table: the day's hourly curves, the year's daily totals with the
// monthly means, and the sweep's total against slope with a line per azimuth.
#pragma once
#include <string>
#include <vector>

#include "model/radiation_state.h"
#include "charts/chart.h"
#include "solar/pv_year.h"
#include "table/sweep.h"
#include "table/year_run.h"

// Direct, diffuse, reflected and total irradiance in W/m2 against the hour.
PlotChart dayChart(const RadiationState& s);

// Each day's total in MJ/m2 against the day of the year (of the month with onlyMonth), and the
// month's mean daily total as a level across its days.
PlotChart yearChart(const YearResult& year, const RadiationState& plane, const float kt[12],
                    bool twelveKt, int onlyMonth);

// The period's total in MJ/m2 (a PV system's AC energy in kWh) against slope, a line per azimuth
// (against azimuth when only the azimuth is swept), the best plane marked.
PlotChart sweepChart(const std::vector<SweepPoint>& points, const SweepRequest& request);

// The sweep as a map: a cell per plane, azimuth across and slope up, coloured by the period's
// total in MJ/m2 (period "day", "month" or "year"), or with byAcEnergy by a PV system's AC
// energy in kWh, the best plane (as bestPoint ranks them) marked. subtitle names the inputs.
PlotChart sweepMapChart(const std::vector<SweepPoint>& points, const std::string& period,
                        const std::string& subtitle, bool byAcEnergy = false);

// A PV system's AC energy in kWh as a bar per month (per day of month onlyMonth), the plane's
// irradiation in kWh/m2 as a line on a second axis.
PlotChart pvChart(const YearResult& year, const PvYearResult& pv, int onlyMonth, double kwp);
