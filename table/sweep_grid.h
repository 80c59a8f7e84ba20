// SPDX-License-Identifier: GPL-2.0-or-later
// The grid of planes that --sweep walks: "slope=A:B:STEP[,azimuth=C:D:STEP]" read strictly, and
// the value of each step, A + i * STEP in double precision from the start, so no rounding piles
// up along the axis and each point is the decimal it stands for.
#pragma once
#include <string>
#include <string_view>

struct SweepAxis {
    bool given;
    double first, last, step;
    int count;  // values first, first + step, ... up to last, included when it lies within a
                // millionth of a step of the grid
};

struct SweepGrid {
    SweepAxis slope;
    SweepAxis azimuth;
};

// Reads the grid text; either axis or both, each once, in either order. Values are plain
// decimal numbers, inside -360 to 360 unless checkRanges is false; the step is positive and
// the grid holds at most 1,000,000 planes. Returns what is wrong, empty when all is well.
std::string readSweepGrid(std::string_view text, bool checkRanges, SweepGrid& grid);

// The axis' i-th value: first + i * step, rounded once to single; a value within a millionth
// of a step of 0 or of the axis' end is that value.
float axisValue(const SweepAxis& axis, int i);
