// SPDX-License-Identifier: GPL-2.0-or-later
// The PV system's columns in heliox4-table's outputs, through table_output: the AC energy,
// specific yield and performance ratio of each day, month and the year; the cell temperature,
// DC and AC of each hour; the system itself among the JSON inputs.
#pragma once
#include "solar/pv_year.h"
#include "table/pv_options.h"

// The rows of a year beside its plane's rows; a null year writes no PV columns.
struct PvColumns {
    const PvYearResult* year;
    const PvSystem* system;
};

// ",ac_kwh,specific_yield,performance_ratio" for the period rows' header.
void outPvPeriodCsvHeader();
// The period's three values, each after a comma; the performance ratio empty when the plane had
// no light.
void outPvPeriodCsv(const PvSums& sums, const PvSystem& system);
// The same as JSON members after a comma; the performance ratio null when the plane had no light.
void outPvPeriodJson(const PvSums& sums, const PvSystem& system);

// ",cell_temp,dc_w,ac_w" for the hourly header.
void outPvHourCsvHeader();
// The hour's three values after commas (empty when the hour is missing).
void outPvHourCsv(const PvHour* hour);
// The same as JSON members (null when missing).
void outPvHourJson(const PvHour* hour);

// ", \"pv\": {...}": the system as given (kWp, mount, gamma, losses, DC/AC ratio).
void outPvInputsJson(const PvOptions& pv);
