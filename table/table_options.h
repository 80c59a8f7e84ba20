// SPDX-License-Identifier: GPL-2.0-or-later
// heliox4-table's command line: the options read into one record, strictly (exact option names,
// plain decimal numbers, ranges), and checked against the mode they ask for.
#pragma once
#include <string>

#include "solar/sky_models.h"
#include "table/inputs.h"
#include "table/pv_options.h"
#include "table/sweep_grid.h"

struct TableOptions {
    float values[inputCount];   // the seven inputs as given
    bool given[inputCount];
    float monthlyKt[12];        // --kt with twelve values (only with --year)
    bool twelveKt;
    bool year;
    bool best;
    bool json;
    bool noRangeCheck;
    bool help;
    bool version;
    SweepGrid grid;             // --sweep's planes
    bool sweepGiven;
    std::string inputPath;      // --input FILE, "-" for standard input
    bool inputGiven;
    std::string plotPath;
    bool plotGiven;
    std::string weatherPath;    // --weather FILE, "-" for standard input
    bool weatherGiven;
    bool hourly;                // --hourly: a row per hour of the weather year
    bool diffuseMeasured;       // --diffuse measured (else the model's correlation)
    bool diffuseGiven;
    bool diffuseErbs;           // --diffuse erbs
    SkyModel sky;               // --sky (isotropic by default)
    bool skyGiven;
    std::string horizon;        // --horizon LIST or FILE, as given
    bool horizonGiven;
    float timeShift;            // --time-shift HOURS
    bool timeShiftGiven;
    std::string ktFromPath;     // --kt-from FILE
    bool ktFromGiven;
    int threads;                // --threads N for the sweep; 0 = one per core
    PvOptions pv;               // --pv KWP and the system's settings, with --weather
    bool pvGiven, pvMountGiven, pvGammaGiven, pvLossesGiven, pvDcAcGiven;
    std::string error;          // first problem found, empty when none
};

// Reads every argument; --help, then --version, win over any error, the first error wins over
// the rest. Then
// checks that the mode has the inputs it needs and no option it cannot use.
TableOptions parseTableOptions(int argc, char** argv);

// Prints the usage text on standard output.
void printTableHelp();
