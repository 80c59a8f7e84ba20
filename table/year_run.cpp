// SPDX-License-Identifier: GPL-2.0-or-later
#include "table/year_run.h"

#include "model/radiation_model.h"
#include "table/pv_output.h"
#include "table/table_output.h"

namespace {

// February always has 28 days, so a full run covers 365 days.
constexpr int monthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Adds up day sums for one period; the resulting sums always report 0 missing hours and are never
// incomplete.
struct Accumulator {
    int days = 0;
    double direct = 0, diffuse = 0, reflected = 0, total = 0, mj = 0;

    void add(const DaySums& d) {
        ++days;
        direct += d.direct;
        diffuse += d.diffuse;
        reflected += d.reflected;
        total += d.total;
        mj += d.dailyMJ;
    }
    PeriodSums sums(int month) const {
        return periodSumsOf(month, days, direct, diffuse, reflected, total, mj, 0, false);
    }
};

// Each value is followed by its comma, so the caller writes the next column straight after.
void outWattHours(float direct, float diffuse, float reflected, float total) {
    for (float v : {direct, diffuse, reflected, total}) {
        outFloat(v);
        outText(",");
    }
}

// A weather year's two last columns (none for the day model), then a PV system's when it has one.
void outMissingCsv(int missing, bool incomplete, bool counted, const PvSums* pv = nullptr,
                   const PvSystem* system = nullptr) {
    // With counted set, the missing count and an "incomplete" field are added; a complete period
    // leaves that last field empty, so the column count stays the same.
    if (counted) {
        outText(",");
        outInt(missing);
        outText(incomplete ? ",incomplete" : ",");
    }
    if (pv != nullptr) outPvPeriodCsv(*pv, *system);
    outText("\n");
}

void outMissingJson(int missing, bool incomplete, bool counted) {
    if (!counted) return;
    outText(", \"missing\": ");
    outInt(missing);
    outText(incomplete ? ", \"incomplete\": true" : ", \"incomplete\": false");
}

void outPeriodCsv(const PeriodSums& p, bool counted, const PvSums* pv, const PvSystem* system) {
    // A month row leaves the day column empty, e.g. "month,3,,"; the whole-year row leaves month
    // and day empty.
    if (p.month > 0) {
        outText("month,");
        outInt(p.month);
        outText(",,");
    } else {
        outText("year,,,");
    }
    outWattHours(p.direct, p.diffuse, p.reflected, p.total);
    outFloat(p.mj);
    outText(",");
    outFloat(p.meanDailyMJ);
    outText(",");
    outFloat(p.kwh);
    outMissingCsv(p.missing, p.incomplete, counted, pv, system);
}

void outJsonMember(const char* name, float v, bool first = false) {
    outText(first ? "\"" : ", \"");
    outText(name);
    outText("\": ");
    outJsonFloat(v);
}

void outPeriodJson(const PeriodSums& p, bool counted, const PvSums* pv, const PvSystem* system) {
    outText("{");
    if (p.month > 0) {
        outText("\"month\": ");
        outInt(p.month);
        outText(", ");
    }
    outText("\"days\": ");
    outInt(p.days);
    outJsonMember("direct", p.direct);
    outJsonMember("diffuse", p.diffuse);
    outJsonMember("reflected", p.reflected);
    outJsonMember("total", p.total);
    outJsonMember("mj", p.mj);
    outJsonMember("mean_daily_mj", p.meanDailyMJ);
    outJsonMember("kwh", p.kwh);
    outMissingJson(p.missing, p.incomplete, counted);
    if (pv != nullptr) outPvPeriodJson(*pv, *system);
    outText("}");
}

// The PV sums of row i, when the year has them.
const PvSums* pvRow(const PvColumns& pv, std::vector<PvSums> PvYearResult::*rows, size_t i) {
    return pv.year != nullptr && i < (pv.year->*rows).size() ? &(pv.year->*rows)[i] : nullptr;
}

}  // namespace

// Builds one state per day of the chosen months, computes them all in a single batch, then sums
// them by day, month and year.
void runYear(const RadiationState& plane, const float kt[12], int onlyMonth, YearResult& out,
             std::vector<RadiationState>& scratch) {
    RadiationState inputs{};
    inputs.latitude = plane.latitude;
    inputs.planeAzimuth = plane.planeAzimuth;
    inputs.planeSlope = plane.planeSlope;
    inputs.groundReflectance = plane.groundReflectance;
    scratch.clear();
    for (int m = 1; m <= 12; ++m) {
        if (onlyMonth != 0 && m != onlyMonth) continue;
        for (int d = 1; d <= monthLengths[m - 1]; ++d) {
            inputs.month = static_cast<float>(m);
            inputs.dayOfMonth = static_cast<float>(d);
            inputs.clearnessIndex = kt[m - 1];
            // Only the month, the day and the KT change from one push to the next, so each copy
            // starts from the same zeroed outputs.
            scratch.push_back(inputs);  // a fresh all-zero state per day, as a single run has
        }
    }
    // The batch writes its sums into the states in place, so the loop below reads results from
    // scratch.
    computeHourlyRadiationBatch(scratch.data(), scratch.size());

    out.counted = false;
    out.days.clear();
    out.months.clear();
    Accumulator month, whole;
    for (const RadiationState& s : scratch) {
        const DaySums d{static_cast<int>(s.month), static_cast<int>(s.dayOfMonth), s.sumDirect,
                        s.sumDiffuse, s.sumReflected, s.sumTotal, s.dailyMJ, 0, false};
        out.days.push_back(d);
        month.add(d);
        whole.add(d);
        // A month is closed on its last day. This relies on scratch holding whole months in order,
        // which the loop above guarantees.
        if (d.day == monthLengths[d.month - 1]) {
            out.months.push_back(month.sums(d.month));
            month = Accumulator{};
        }
    }
    // Month 0 marks the whole-run sums.
    out.whole = whole.sums(0);
}

void writeYearCsv(const YearResult& year, const PvColumns& pv) {
    outText("period,month,day,direct,diffuse,reflected,total,mj,mean_daily_mj,kwh");
    outText(year.counted ? ",missing,incomplete" : "");
    if (pv.year != nullptr) outPvPeriodCsvHeader();
    outText("\n");
    for (size_t i = 0; i < year.days.size(); ++i) {
        const DaySums& d = year.days[i];
        outText("day,");
        outInt(d.month);
        outText(",");
        outInt(d.day);
        outText(",");
        outWattHours(d.direct, d.diffuse, d.reflected, d.total);
        // A day row puts dailyMJ in both the mj column and the mean_daily_mj column. kwh is the
        // day's total in Wh divided by 1000, e.g. 5400 gives 5.4.
        outFloat(d.dailyMJ);
        outText(",");
        outFloat(d.dailyMJ);
        outText(",");
        outFloat(static_cast<float>(static_cast<double>(d.total) / 1000));
        outMissingCsv(d.missing, d.incomplete, year.counted, pvRow(pv, &PvYearResult::days, i),
                      pv.system);
    }
    for (size_t i = 0; i < year.months.size(); ++i) {
        outPeriodCsv(year.months[i], year.counted, pvRow(pv, &PvYearResult::months, i), pv.system);
    }
    // The year row is written only when there is more than one month; with --month, that single
    // month's row is already the total.
    if (year.months.size() > 1) outPeriodCsv(year.whole, year.counted, pv.year ? &pv.year->whole : nullptr, pv.system);
}

void writeYearJson(const YearResult& year, const RadiationState& plane, const float kt[12],
                   bool twelveKt, int onlyMonth) {
    outText("{\n  \"inputs\": {");
    outJsonMember("latitude", plane.latitude, true);
    outJsonMember("azimuth", plane.planeAzimuth);
    outJsonMember("slope", plane.planeSlope);
    outJsonMember("reflectance", plane.groundReflectance);
    outText(", \"kt\": ");
    if (twelveKt) {
        // Twelve --kt values are echoed as an array; a single --kt is echoed as one number, kt[0].
        outJsonFloats(kt, 12);
    } else {
        outJsonFloat(kt[0]);
    }
    if (onlyMonth != 0) {
        outText(", \"month\": ");
        outInt(onlyMonth);
    }
    outText("},\n");
    writeYearJsonRows(year);
}

void writeYearJsonRows(const YearResult& year, const PvColumns& pv) {
    outText("  \"days\": [\n");
    for (size_t i = 0; i < year.days.size(); ++i) {
        const DaySums& d = year.days[i];
        outText("    {\"month\": ");
        outInt(d.month);
        outText(", \"day\": ");
        outInt(d.day);
        outJsonMember("direct", d.direct);
        outJsonMember("diffuse", d.diffuse);
        outJsonMember("reflected", d.reflected);
        outJsonMember("total", d.total);
        outJsonMember("daily_mj", d.dailyMJ);
        outMissingJson(d.missing, d.incomplete, year.counted);
        if (const PvSums* s = pvRow(pv, &PvYearResult::days, i)) outPvPeriodJson(*s, *pv.system);
        // The last day has no comma after it, so the JSON array stays valid.
        outText(i + 1 < year.days.size() ? "},\n" : "}\n");
    }
    outText("  ],\n  \"months\": [\n");
    for (size_t i = 0; i < year.months.size(); ++i) {
        outText("    ");
        outPeriodJson(year.months[i], year.counted, pvRow(pv, &PvYearResult::months, i), pv.system);
        outText(i + 1 < year.months.size() ? ",\n" : "\n");
    }
    outText("  ]");
    if (year.months.size() > 1) {
        outText(",\n  \"year\": ");
        outPeriodJson(year.whole, year.counted, pv.year ? &pv.year->whole : nullptr, pv.system);
    }
    // Closes the object opened by writeYearJson or by runWeather's own "{".
    outText("\n}\n");
}
