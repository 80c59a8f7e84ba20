// SPDX-License-Identifier: GPL-2.0-or-later
#include "table/sweep_grid.h"

#include <charconv>
#include <cmath>

#include "table/number_reading.h"

namespace {

// The limit on the steps along one axis and on the planes in the whole grid. It is a double so it
// can be compared with the floored quotient and with the product of two counts without any int
// overflow.
constexpr double maxPlanes = 1000000;
constexpr double stepFraction = 1e-6;  // how near a grid point a value counts as on it

// Splits range at its first two colons into start, end and step, and the step takes everything
// left over. For example, "0:90:10:5" hands the step the text "10:5", which readDecimal then
// judges. Returns an empty string on success, otherwise the message.
std::string readAxis(std::string_view name, std::string_view range, bool checkRanges,
                     SweepAxis& axis) {
    double parts[3];
    const char* what[3] = {"start", "end", "step"};
    for (int k = 0; k < 3; ++k) {
        const size_t colon = k < 2 ? range.find(':') : std::string_view::npos;
        if (k < 2 && colon == std::string_view::npos) {
            return std::string(name) + " needs START:END:STEP, not " + shownValue(range);
        }
        const std::string_view text = range.substr(0, colon);
        if (const char* problem = readDecimal(text, parts[k])) {
            return std::string(name) + " " + what[k] + ": " + problem + ": " + shownValue(text);
        }
        range = colon == std::string_view::npos ? std::string_view() : range.substr(colon + 1);
    }
    axis = {true, parts[0], parts[1], parts[2], 0};
    // The negated comparisons also fail when a value is NaN, so such a value cannot pass as a step
    // or an order.
    if (!(axis.step > 0)) return std::string(name) + " step must be greater than 0";
    if (!(axis.first <= axis.last)) return std::string(name) + " start must not exceed its end";
    if (checkRanges) {
        for (double v : {axis.first, axis.last}) {
            if (v >= -360 && v <= 360) continue;
            char shown[32];
            const auto written = std::to_chars(shown, shown + sizeof shown, v);
            return std::string(name) + ": " + std::string(shown, written.ptr) +
                   " is out of range -360 to 360";
        }
    }
    // Counts whole steps. The extra millionth lets a quotient that rounding leaves just under a
    // whole number still count that step. For example, 0:90:10 gives 9 steps.
    const double steps = std::floor((axis.last - axis.first) / axis.step + stepFraction);
    if (!(steps < maxPlanes)) return std::string(name) + " has more than 1,000,000 steps";
    // Adds one for the start, so 0:90:10 gives count 10, the values 0 to 90.
    axis.count = static_cast<int>(steps) + 1;
    return {};
}

}  // namespace

std::string readSweepGrid(std::string_view text, bool checkRanges, SweepGrid& grid) {
    // Every axis starts with count 1 and zeros. An axis left out therefore adds one plane, whose
    // value axisValue gives as 0.
    grid = {};
    grid.slope.count = grid.azimuth.count = 1;
    if (text.empty()) return "empty grid";
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // A trailing comma is refused here. An empty part between two commas has no '=' and fails
        // below.
        if (comma != std::string_view::npos && text.empty()) return "nothing after ','";
        const size_t eq = part.find('=');
        const std::string_view name = part.substr(0, eq);
        SweepAxis* axis = name == "slope" ? &grid.slope : name == "azimuth" ? &grid.azimuth : nullptr;
        if (eq == std::string_view::npos || axis == nullptr) {
            return "expected slope=START:END:STEP or azimuth=START:END:STEP, not " + shownValue(part);
        }
        if (axis->given) return std::string(name) + " given twice";
        std::string problem = readAxis(name, part.substr(eq + 1), checkRanges, *axis);
        if (!problem.empty()) return problem;
    }
    // The product is taken in double, so two large counts cannot wrap an int before the
    // comparison.
    if (static_cast<double>(grid.slope.count) * grid.azimuth.count > maxPlanes) {
        return "the grid holds more than 1,000,000 planes";
    }
    return {};
}

float axisValue(const SweepAxis& axis, int i) {
    // Each value is computed from first rather than by adding up steps, so an error at one step
    // does not carry into the next. The snaps below turn near-zero results, such as -0.3 + 3 *
    // 0.1, into exactly 0 and turn near-end results into exactly last.
    double v = axis.first + i * axis.step;
    if (std::fabs(v) < axis.step * stepFraction) v = 0;
    if (std::fabs(v - axis.last) < axis.step * stepFraction) v = axis.last;
    return static_cast<float>(v);
}
