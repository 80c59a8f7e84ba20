// SPDX-License-Identifier: GPL-2.0-or-later
#include "table/model_run.h"

#include <algorithm>
#include <vector>

#include "model/radiation_model.h"
#include "table/day_table.h"
#include "table/plot_charts.h"
#include "table/sweep.h"
#include "table/year_run.h"

namespace {

RadiationState stateOf(const TableOptions& o) {
    // A fresh, all-zero state stands for the calculator's reset at the start of a cycle: the
    // model leaves the hours of the night untouched.
    RadiationState s{};
    // o.values is indexed like inputFields, so each value lands, through the entry's member
    // pointer, in the state field that entry names.
    for (size_t i = 0; i < inputCount; ++i) s.*inputFields[i].field = o.values[i];
    return s;
}

void monthlyKt(const TableOptions& o, float kt[12]) {
    // With one KT every month gets the same value, e.g. KT 0.5 fills all twelve slots.
    for (int m = 0; m < 12; ++m) kt[m] = o.twelveKt ? o.monthlyKt[m] : o.values[inKt];
}

}  // namespace

bool runModelMode(const TableOptions& o, PlotChart& chart) {
    // A month narrows only year mode, and only when it was given; the float is cut to an int, e.g.
    // 3 gives March, and 0 means the whole year.
    const int onlyMonth = o.year && o.given[inMonth] ? static_cast<int>(o.values[inMonth]) : 0;
    float kt[12];
    monthlyKt(o, kt);
    // A sweep takes precedence over year mode, which takes precedence over the single day.
    if (o.sweepGiven) {
        SweepRequest request{stateOf(o), {}, o.year, onlyMonth, o.grid, o.threads, nullptr, nullptr};
        std::copy(kt, kt + 12, request.kt);
        std::vector<SweepPoint> points;
        if (!runAndWriteSweep(request, o.json, o.best, points)) return false;
        chart = sweepChart(points, request);
    } else if (o.year) {
        const RadiationState plane = stateOf(o);
        YearResult year;
        std::vector<RadiationState> scratch;
        runYear(plane, kt, onlyMonth, year, scratch);
        if (o.json) {
            writeYearJson(year, plane, kt, o.twelveKt, onlyMonth);
        } else {
            writeYearCsv(year);
        }
        chart = yearChart(year, plane, kt, o.twelveKt, onlyMonth);
    } else {
        RadiationState state = stateOf(o);
        computeHourlyRadiation(state);
        if (o.json) {
            writeDayJson(state);
        } else {
            writeDayCsv(state);
        }
        chart = dayChart(state);
    }
    return true;
}
