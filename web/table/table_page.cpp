// SPDX-License-Identifier: GPL-2.0-or-later
// The table page's module: heliox4-table's own options, modes and outputs run on the arguments
// the page builds from its form, the output taken as text instead of standard output, and the
// charts --plot would draw rendered as SVG text, with the sweep's map beside them. Standard
// error (the reader's notes, a refused file) goes to the page through the module's printErr.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "charts/svg_chart.h"
#include "platform/process.h"
#include "table/model_run.h"
#include "table/plot_charts.h"
#include "table/table_options.h"
#include "table/table_output.h"
#include "table/weather_run.h"

namespace {

std::string answer;  // the last run's answer, kept until the next run

void jsonString(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (u < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", u);
            out += esc;
        } else {
            out += c;
        }
    }
    out += '"';
}

// The sweep's CSV rows (slope,azimuth,mj,kwh and with a PV system ac_kwh,specific_yield,
// performance_ratio, each the shortest decimal of a float) read back into the points they were
// written from.
std::vector<SweepPoint> sweepPoints(const std::string& csv) {
    std::vector<SweepPoint> points;
    size_t start = csv.find('\n');  // after the header
    while (start != std::string::npos && start + 1 < csv.size()) {
        const size_t end = std::min(csv.find('\n', start + 1), csv.size());
        const std::string row = csv.substr(start + 1, end - start - 1);
        SweepPoint p{};
        float* into[] = {&p.slope, &p.azimuth, &p.mj, &p.kwh, &p.acKwh, &p.specificYield, &p.performanceRatio};
        size_t field = 0, from = 0;
        while (field < 7 && from <= row.size()) {
            const size_t comma = std::min(row.find(',', from), row.size());
            *into[field++] = comma > from ? std::strtof(row.c_str() + from, nullptr) : NAN;  // empty: none
            from = comma + 1;
        }
        if (field >= 4) points.push_back(p);
        start = end < csv.size() ? end : std::string::npos;
    }
    return points;
}

}  // namespace

// Runs heliox4-table on args (the arguments after the program's name, one per line) and
// returns the answer as a JSON object: "status" (the command line's exit status), "error" (the
// option refused, as the command line says it), "output" (what it prints), "chart" (the chart
// of --plot as SVG) and, for a sweep, "map" (the sweep as a slope x azimuth map) and "best"
// (the index of the point --best prints, its row of the CSV after the header).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tablePageRun(const char* args) {
    std::vector<std::string> words{"heliox4-table"};
    for (const char* p = args; *p != '\0';) {
        const char* end = p;
        while (*end != '\0' && *end != '\n') ++end;
        words.emplace_back(p, end);
        p = *end == '\n' ? end + 1 : end;
    }
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    const TableOptions o = parseTableOptions(static_cast<int>(argv.size()), argv.data());

    answer = "{";
    if (!o.error.empty() || o.help || o.version || o.inputGiven || o.ktFromGiven) {
        answer += "\"status\": 2, \"error\": ";
        jsonString(answer, o.error.empty() ? "the page runs the year, the weather year and the sweep" : o.error);
        answer += "}";
        return answer.c_str();
    }
    setExtendedPrecision();
    std::string output;
    resetOutput();
    outputToString(&output);
    PlotChart chart{};
    bool drawn = false;
    int status = 0;
    if (o.weatherGiven) {
        status = runWeatherMode(o, chart, drawn);
        drawn = status == 0;
    } else {
        drawn = runModelMode(o, chart);
    }
    outputToString(nullptr);
    if (status == 0 && outputHadNonFinite()) status = 3;
    answer += "\"status\": " + std::to_string(status) + ", \"output\": ";
    jsonString(answer, output);
    if (drawn) {
        answer += ", \"chart\": ";
        jsonString(answer, svgChart(chart, o.sweepGiven ? "sweep" : "year"));
        if (o.sweepGiven && !o.json && !o.best) {
            const size_t best = chart.subtitle.find("; best:");
            const std::string inputs = chart.subtitle.substr(0, best);
            const bool month = o.given[inMonth];
            const std::vector<SweepPoint> points = sweepPoints(output);
            answer += ", \"map\": ";
            jsonString(answer, svgChart(sweepMapChart(points, month ? "month" : "year", inputs, o.pvGiven), "map"));
            // The point --best would print: its row of the grid's CSV (after the header).
            if (!points.empty()) answer += ", \"best\": " + std::to_string(bestPoint(points, o.pvGiven));
        }
    }
    answer += "}";
    return answer.c_str();
}
