// SPDX-License-Identifier: GPL-2.0-or-later
// The PV system the command line describes (--pv KWP, --pv-mount, --pv-gamma, --pv-losses,
// --pv-dc-ac): each value read strictly and checked against its range, whatever
// --no-range-check says, as a system outside them is not one the chain describes.
#pragma once
#include <string>
#include <string_view>

#include "solar/pv_system.h"

struct PvOptions {
    double kwp = 0;                                          // DC nameplate, kW
    double gammaPercent = pvwattsDefaultGammaPercent;        // per degree C
    double lossesPercent = pvwattsDefaultLossShare() * 100;  // the PVWatts defaults combined
    double dcAcRatio = pvwattsDefaultDcAcRatio;
    PvMount mount = PvMount::openRack;
};

// Reads the value of option ("--pv", "--pv-mount", ...) into pv. Returns what is wrong, as the
// rest of the line "option --pv-gamma: ...", or empty.
std::string readPvOption(std::string_view option, std::string_view text, PvOptions& pv);

// The system the options describe.
PvSystem pvSystemOf(const PvOptions& pv);

// The mount's name as --pv-mount takes it.
const char* pvMountName(PvMount mount);
