// SPDX-License-Identifier: GPL-2.0-or-later
#include "table/sweep.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "model/radiation_model.h"
#include "platform/process.h"
#include "solar/pv_year.h"
#include "table/pv_output.h"
#include "table/table_output.h"
#include "table/weather_output.h"
#include "table/year_run.h"

namespace {

// Runs points [next...) as they come: each point's numbers depend on its plane alone, so the
// threads' interleaving cannot change them. system: the PV system of r.pv, made once a sweep.
void sweepWorker(const SweepRequest& r, const PvSystem* system, std::vector<SweepPoint>& points,
                 std::atomic<size_t>& next) {
    setExtendedPrecision();  // per thread: the model is exact only with it
    std::vector<RadiationState> scratch;
    YearResult year;
    // The atomic increment gives each index to exactly one thread, and each thread writes only its
    // own points[i]. A thread stops once its index passes the end.
    for (size_t i = next++; i < points.size(); i = next++) {
        // Each point starts from the request's inputs, with only the plane's slope and azimuth
        // changed.
        RadiationState s = r.inputs;
        s.planeSlope = points[i].slope;
        s.planeAzimuth = points[i].azimuth;
        if (r.weather != nullptr) {
            // The plane's total is the same sum with a PV system or without one.
            const PlaneView plane = planeViewUnder(*r.sky, s.planeSlope, s.planeAzimuth, s.groundReflectance);
            const PvSums sums = system != nullptr
                                    ? pvTotalOnPlane(*r.weather, *r.sky, plane, *system, r.onlyMonth)
                                    : PvSums{weatherTotalOnPlane(*r.weather, *r.sky, plane, r.onlyMonth), 0};
            // Wh times 3600 gives J, and dividing by 1000000 gives MJ: 1000 Wh is 3.6 MJ, or 1
            // kWh.
            points[i].mj = static_cast<float>(sums.planeWh * 3600 / 1000000);
            points[i].kwh = static_cast<float>(sums.planeWh / 1000);
            // Without a system the PV fields keep the zeros runSweep gave them.
            if (system != nullptr) {
                points[i].acKwh = static_cast<float>(sums.acWh / 1000);
                points[i].specificYield = static_cast<float>(specificYield(sums, *system));
                points[i].performanceRatio = static_cast<float>(performanceRatio(sums, *system));
            }
        } else if (r.year) {
            // year and scratch are this thread's own and are reused for every point it runs.
            runYear(s, r.kt, r.onlyMonth, year, scratch);
            points[i].mj = year.whole.mj;
            points[i].kwh = year.whole.kwh;
        } else {
            computeHourlyRadiation(s);
            points[i].mj = s.dailyMJ;
            // sumTotal divided by 1000 gives kwh: 5000 becomes 5.
            points[i].kwh = static_cast<float>(static_cast<double>(s.sumTotal) / 1000);
        }
    }
}

void outPointJson(const SweepPoint& p, bool pv) {
    outText("{\"slope\": ");
    outJsonFloat(p.slope);
    outText(", \"azimuth\": ");
    outJsonFloat(p.azimuth);
    outText(", \"mj\": ");
    outJsonFloat(p.mj);
    outText(", \"kwh\": ");
    outJsonFloat(p.kwh);
    if (pv) {
        outText(", \"ac_kwh\": ");
        outJsonFloat(p.acKwh);
        outText(", \"specific_yield\": ");
        outJsonFloat(p.specificYield);
        outText(", \"performance_ratio\": ");
        // Only NaN differs from itself.
        if (p.performanceRatio == p.performanceRatio) {
            outJsonFloat(p.performanceRatio);
        } else {
            outText("null");  // a plane without light has no ratio
        }
    }
    outText("}");
}

void outPointCsv(const SweepPoint& p, bool pv) {
    outFloat(p.slope);
    outText(",");
    outFloat(p.azimuth);
    outText(",");
    outFloat(p.mj);
    outText(",");
    outFloat(p.kwh);
    if (pv) {
        outText(",");
        outFloat(p.acKwh);
        outText(",");
        outFloat(p.specificYield);
        outText(",");
        // A NaN ratio leaves the field empty, so the row keeps its seven columns.
        if (p.performanceRatio == p.performanceRatio) outFloat(p.performanceRatio);
    }
    outText("\n");
}

}  // namespace

void runSweep(const SweepRequest& r, std::vector<SweepPoint>& points) {
    const SweepAxis& slopes = r.grid.slope;
    const SweepAxis& azimuths = r.grid.azimuth;
    points.clear();
    // Points are laid out slope by slope, with azimuth varying fastest. An axis that is not swept
    // takes the request's own plane value.
    for (int i = 0; i < slopes.count; ++i) {
        for (int k = 0; k < azimuths.count; ++k) {
            const float slope = slopes.given ? axisValue(slopes, i) : r.inputs.planeSlope;
            const float azimuth = azimuths.given ? axisValue(azimuths, k) : r.inputs.planeAzimuth;
            points.push_back({slope, azimuth, 0, 0, 0, 0, 0});
        }
    }
    // With no thread count given, the hardware's count is used, at least 1. It is then capped at
    // the number of points, so an empty grid starts no extra thread.
    unsigned threads = r.threads > 0 ? static_cast<unsigned>(r.threads)
                                     : std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<size_t>(threads, points.size()));
    // The system is built once and only read by the workers.
    const PvSystem pvSystem = r.pv != nullptr ? pvSystemOf(*r.pv) : PvSystem{};
    // PV values are computed only with weather; without it a given pv is ignored here.
    const PvSystem* system = r.weather != nullptr && r.pv != nullptr ? &pvSystem : nullptr;
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    // Starting at 1 because the calling thread runs one worker itself below.
    for (unsigned t = 1; t < threads; ++t) {
        workers.emplace_back(sweepWorker, std::cref(r), system, std::ref(points), std::ref(next));
    }
    // The points are complete only after every join.
    sweepWorker(r, system, points, next);
    for (std::thread& w : workers) w.join();
}

const char* periodName(const SweepRequest& r) {
    return !r.year ? "day" : r.onlyMonth != 0 ? "month" : "year";
}

size_t bestPoint(const std::vector<SweepPoint>& points, bool byAcEnergy) {
    size_t best = points.size();
    // Points are ranked by AC energy when PV is shown, else by the plane's MJ.
    auto measure = [&](size_t i) { return byAcEnergy ? points[i].acKwh : points[i].mj; };
    for (size_t i = 0; i < points.size(); ++i) {
        if (measure(i) != measure(i)) continue;  // NaN
        // The strict comparison keeps the earliest point on a tie.
        if (best == points.size() || measure(i) > measure(best)) best = i;
    }
    // An empty list, or one where every value is NaN, gives 0, so callers must check for an empty
    // list first.
    return best == points.size() ? 0 : best;
}

namespace {

// With best only the winning point is written, ranked by AC energy when PV columns are shown.
void writeSweepCsv(const std::vector<SweepPoint>& points, bool best, bool pv) {
    if (best) {
        if (!points.empty()) outPointCsv(points[bestPoint(points, pv)], pv);
        return;
    }
    for (const SweepPoint& p : points) outPointCsv(p, pv);
}

void writeSweepJson(const std::vector<SweepPoint>& points, bool best, const SweepRequest& r) {
    outText("{\n  \"inputs\": {");
    if (r.weather != nullptr) {
        writeWeatherSiteJson(*r.weather);
    } else {
        outText("\"latitude\": ");
        outJsonFloat(r.inputs.latitude);
    }
    // Only an axis that is not swept is echoed among the inputs; a swept one appears in every
    // point.
    if (!r.grid.slope.given) {
        outText(", \"slope\": ");
        outJsonFloat(r.inputs.planeSlope);
    }
    if (!r.grid.azimuth.given) {
        outText(", \"azimuth\": ");
        outJsonFloat(r.inputs.planeAzimuth);
    }
    outText(", \"reflectance\": ");
    outJsonFloat(r.inputs.groundReflectance);
    if (r.pv != nullptr) outPvInputsJson(*r.pv);
    if (r.weather != nullptr) {
        if (r.sky->model != SkyModel::isotropic) {
            outText(", \"sky\": ");
            outJsonText(skyModelName(r.sky->model));
        }
        // Only whether a horizon was given is shown, not its profile.
        if (!r.sky->horizon.azimuth.empty()) outText(", \"horizon\": true");
        if (r.onlyMonth != 0) {
            outText(", \"month\": ");
            outInt(r.onlyMonth);
        }
    } else if (!r.year) {
        outText(", \"day\": ");
        outJsonFloat(r.inputs.dayOfMonth);
        outText(", \"month\": ");
        outJsonFloat(r.inputs.month);
        outText(", \"kt\": ");
        outJsonFloat(r.inputs.clearnessIndex);
    } else {
        if (r.onlyMonth != 0) {
            outText(", \"month\": ");
            outInt(r.onlyMonth);
        }
        outText(", \"kt\": ");
        outJsonFloats(r.kt, 12);
    }
    outText("},\n  \"period\": \"");
    outText(periodName(r));
    if (best) {
        outText("\",\n  \"best\": ");
        if (points.empty()) {
            outText("null");
        } else {
            // The same ranking as the CSV: by AC energy with a PV system, else by MJ.
            outPointJson(points[bestPoint(points, r.pv != nullptr)], r.pv != nullptr);
        }
        outText("\n}\n");
        return;
    }
    outText("\",\n  \"points\": [\n");
    for (size_t i = 0; i < points.size(); ++i) {
        outText("    ");
        outPointJson(points[i], r.pv != nullptr);
        outText(i + 1 < points.size() ? ",\n" : "\n");
    }
    outText("  ]\n}\n");
}

}  // namespace

bool runAndWriteSweep(const SweepRequest& r, bool json, bool best, std::vector<SweepPoint>& points) {
    points.clear();
    if (!json) {
        // The CSV header is flushed before the sweep runs, so a reader sees it while the points
        // are computed.
        outText(r.pv != nullptr ? "slope,azimuth,mj,kwh,ac_kwh,specific_yield,performance_ratio\n"
                                : "slope,azimuth,mj,kwh\n");
        // false means that first write failed and no sweep was run.
        if (!flushOutput()) return false;
    }
    runSweep(r, points);
    if (json) {
        writeSweepJson(points, best, r);
    } else {
        writeSweepCsv(points, best, r.pv != nullptr);
    }
    return true;
}
