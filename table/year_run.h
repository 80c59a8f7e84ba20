// SPDX-License-Identifier: GPL-2.0-or-later
// The calendar year on one plane: every day of a 365-day year run through the model (in one
// batch, to the same bits as single runs), then the sums of each month and of the year.
#pragma once
#include <vector>

#include "model/radiation_state.h"
#include "solar/period_sums.h"
#include "table/pv_output.h"

// Runs the year (or month onlyMonth, 1..12; 0 for all) of the plane in `plane` (latitude,
// azimuth, slope, reflectance), with KT kt[m - 1] in month m. scratch is reused between calls.
void runYear(const RadiationState& plane, const float kt[12], int onlyMonth, YearResult& out,
             std::vector<RadiationState>& scratch);

// The year's rows as CSV or JSON; the inputs echoed in JSON come from `plane` and kt. A weather
// year's rows may carry a PV system's columns at their end.
void writeYearCsv(const YearResult& year, const PvColumns& pv = {nullptr, nullptr});
void writeYearJson(const YearResult& year, const RadiationState& plane, const float kt[12],
                   bool twelveKt, int onlyMonth);
// The rows of the JSON after its "inputs" member: "days", "months", "year" and the closing brace.
void writeYearJsonRows(const YearResult& year, const PvColumns& pv = {nullptr, nullptr});
