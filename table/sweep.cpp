// SPDX-License-Identifier: GPL-2.0-or-later
#include "table/sweep.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "model/radiation_model.h"
#include "platform/process.h"
#include "table/table_output.h"
#include "table/weather_output.h"
#include "table/year_run.h"

namespace {

// Runs points [next...) as they come: each point's numbers depend on its plane alone, so the
// threads' interleaving cannot change them.
void sweepWorker(const SweepRequest& r, std::vector<SweepPoint>& points, std::atomic<size_t>& next) {
    setExtendedPrecision();  // per thread: the model is exact only with it
    std::vector<RadiationState> scratch;
    YearResult year;
    for (size_t i = next++; i < points.size(); i = next++) {
        RadiationState s = r.inputs;
        s.planeSlope = points[i].slope;
        s.planeAzimuth = points[i].azimuth;
        if (r.weather != nullptr) {
            const double total = weatherTotalOnPlane(
                *r.weather, *r.sky, planeViewUnder(*r.sky, s.planeSlope, s.planeAzimuth, s.groundReflectance),
                r.onlyMonth);
            points[i].mj = static_cast<float>(total * 3600 / 1000000);
            points[i].kwh = static_cast<float>(total / 1000);
        } else if (r.year) {
            runYear(s, r.kt, r.onlyMonth, year, scratch);
            points[i].mj = year.whole.mj;
            points[i].kwh = year.whole.kwh;
        } else {
            computeHourlyRadiation(s);
            points[i].mj = s.dailyMJ;
            points[i].kwh = static_cast<float>(static_cast<double>(s.sumTotal) / 1000);
        }
    }
}

void outPointJson(const SweepPoint& p) {
    outText("{\"slope\": ");
    outJsonFloat(p.slope);
    outText(", \"azimuth\": ");
    outJsonFloat(p.azimuth);
    outText(", \"mj\": ");
    outJsonFloat(p.mj);
    outText(", \"kwh\": ");
    outJsonFloat(p.kwh);
    outText("}");
}

void outPointCsv(const SweepPoint& p) {
    outFloat(p.slope);
    outText(",");
    outFloat(p.azimuth);
    outText(",");
    outFloat(p.mj);
    outText(",");
    outFloat(p.kwh);
    outText("\n");
}

}  // namespace

void runSweep(const SweepRequest& r, std::vector<SweepPoint>& points) {
    const SweepAxis& slopes = r.grid.slope;
    const SweepAxis& azimuths = r.grid.azimuth;
    points.clear();
    for (int i = 0; i < slopes.count; ++i) {
        for (int k = 0; k < azimuths.count; ++k) {
            const float slope = slopes.given ? axisValue(slopes, i) : r.inputs.planeSlope;
            const float azimuth = azimuths.given ? axisValue(azimuths, k) : r.inputs.planeAzimuth;
            points.push_back({slope, azimuth, 0, 0});
        }
    }
    unsigned threads = r.threads > 0 ? static_cast<unsigned>(r.threads)
                                     : std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<size_t>(threads, points.size()));
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) {
        workers.emplace_back(sweepWorker, std::cref(r), std::ref(points), std::ref(next));
    }
    sweepWorker(r, points, next);
    for (std::thread& w : workers) w.join();
}

const char* periodName(const SweepRequest& r) {
    return !r.year ? "day" : r.onlyMonth != 0 ? "month" : "year";
}

size_t bestPoint(const std::vector<SweepPoint>& points) {
    size_t best = points.size();
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].mj != points[i].mj) continue;  // NaN
        if (best == points.size() || points[i].mj > points[best].mj) best = i;
    }
    return best == points.size() ? 0 : best;
}

namespace {

void writeSweepCsv(const std::vector<SweepPoint>& points, bool best) {
    if (best) {
        if (!points.empty()) outPointCsv(points[bestPoint(points)]);
        return;
    }
    for (const SweepPoint& p : points) outPointCsv(p);
}

void writeSweepJson(const std::vector<SweepPoint>& points, bool best, const SweepRequest& r) {
    outText("{\n  \"inputs\": {");
    if (r.weather != nullptr) {
        writeWeatherSiteJson(*r.weather);
    } else {
        outText("\"latitude\": ");
        outJsonFloat(r.inputs.latitude);
    }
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
    if (r.weather != nullptr) {
        if (r.sky->model != SkyModel::isotropic) {
            outText(", \"sky\": ");
            outJsonText(skyModelName(r.sky->model));
        }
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
            outPointJson(points[bestPoint(points)]);
        }
        outText("\n}\n");
        return;
    }
    outText("\",\n  \"points\": [\n");
    for (size_t i = 0; i < points.size(); ++i) {
        outText("    ");
        outPointJson(points[i]);
        outText(i + 1 < points.size() ? ",\n" : "\n");
    }
    outText("  ]\n}\n");
}

}  // namespace

bool runAndWriteSweep(const SweepRequest& r, bool json, bool best, std::vector<SweepPoint>& points) {
    points.clear();
    if (!json) {
        outText("slope,azimuth,mj,kwh\n");
        if (!flushOutput()) return false;
    }
    runSweep(r, points);
    if (json) {
        writeSweepJson(points, best, r);
    } else {
        writeSweepCsv(points, best);
    }
    return true;
}
