// SPDX-License-Identifier: GPL-2.0-or-later
#include "table/pv_output.h"

#include <cmath>

#include "table/table_output.h"

namespace {

// Energy sums are kept in Wh, so ac_kwh divides by this: 2500 Wh is written as 2.5.
constexpr double wattHoursPerKilowattHour = 1000;
constexpr const char* periodNames[] = {"ac_kwh", "specific_yield", "performance_ratio"};
constexpr const char* hourNames[] = {"cell_temp", "dc_w", "ac_w"};

// Fills the values in periodNames' order, so each value lines up under its header name.
void periodValues(const PvSums& s, const PvSystem& system, double v[3]) {
    v[0] = s.acWh / wattHoursPerKilowattHour;
    v[1] = specificYield(s, system);
    v[2] = performanceRatio(s, system);
}

// Each name is preceded by a comma, as outCsvValues puts a comma before each value, so the header
// and the rows keep the same column count.
void outHeader(const char* const* names) {
    for (int k = 0; k < 3; ++k) {
        outText(",");
        outText(names[k]);
    }
}

// A value that has no meaning here (a dark period's ratio, a missing hour) is written empty or
// null; it is not a number that failed.
void outCsvValues(const double* v) {
    // A null v, a missing hour, still writes three commas so the row keeps its width.
    for (int k = 0; k < 3; ++k) {
        outText(",");
        if (v != nullptr && !std::isnan(v[k])) outFloat(static_cast<float>(v[k]));
    }
}

void outJsonValues(const char* const* names, const double* v) {
    for (int k = 0; k < 3; ++k) {
        outText(", \"");
        outText(names[k]);
        outText("\": ");
        // JSON has no NaN, so both a NaN and a missing hour become null.
        if (v != nullptr && !std::isnan(v[k])) {
            outJsonFloat(static_cast<float>(v[k]));
        } else {
            outText("null");
        }
    }
}

}  // namespace

void outPvPeriodCsvHeader() { outHeader(periodNames); }

void outPvPeriodCsv(const PvSums& sums, const PvSystem& system) {
    double v[3];
    periodValues(sums, system, v);
    outCsvValues(v);
}

void outPvPeriodJson(const PvSums& sums, const PvSystem& system) {
    double v[3];
    periodValues(sums, system, v);
    outJsonValues(periodNames, v);
}

void outPvHourCsvHeader() { outHeader(hourNames); }

void outPvHourCsv(const PvHour* hour) {
    // A missing hour still writes its three empty fields through outCsvValues.
    if (hour == nullptr) return outCsvValues(nullptr);
    const double v[3] = {hour->cellTemperature, hour->dc, hour->ac};
    outCsvValues(v);
}

void outPvHourJson(const PvHour* hour) {
    if (hour == nullptr) return outJsonValues(hourNames, nullptr);
    const double v[3] = {hour->cellTemperature, hour->dc, hour->ac};
    outJsonValues(hourNames, v);
}

// Writes the values as held in pv, so options left out show their defaults, and the mount appears
// under the name --pv-mount accepts.
void outPvInputsJson(const PvOptions& pv) {
    outText(", \"pv\": {\"kwp\": ");
    outJsonFloat(static_cast<float>(pv.kwp));
    outText(", \"mount\": ");
    outJsonText(pvMountName(pv.mount));
    outText(", \"gamma\": ");
    outJsonFloat(static_cast<float>(pv.gammaPercent));
    outText(", \"losses\": ");
    outJsonFloat(static_cast<float>(pv.lossesPercent));
    outText(", \"dc_ac\": ");
    outJsonFloat(static_cast<float>(pv.dcAcRatio));
    outText("}");
}
