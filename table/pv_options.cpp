// SPDX-License-Identifier: GPL-2.0-or-later
#include "table/pv_options.h"

#include "table/number_reading.h"

namespace {

// A number option's range and what it is, for the message that refuses a value.
struct PvNumber {
    const char* option;
    // A pointer to the PvOptions member that takes the accepted value, so one loop serves every
    // number option.
    double PvOptions::*field;
    double lowest, highest;
    // When false the lowest bound itself is refused: --pv must be above 0, while --pv-gamma may be
    // exactly -2.
    bool lowestIncluded;
    const char* what;
};

constexpr PvNumber pvNumbers[] = {
    {"--pv", &PvOptions::kwp, 0, 1000000, false, "the system's kWp, above 0 and up to 1000000"},
    {"--pv-gamma", &PvOptions::gammaPercent, -2, 0, true, "a temperature coefficient in %/C, -2 to 0"},
    {"--pv-losses", &PvOptions::lossesPercent, 0, 99, true, "the system losses in %, 0 to 99"},
    {"--pv-dc-ac", &PvOptions::dcAcRatio, 0.5, 3, true, "a DC/AC ratio, 0.5 to 3"},
};

}  // namespace

// The mount names are tried first, then the number table; an option found in neither gives "not a
// PV option". pv changes only when the value is accepted, because a number is read into a local
// and stored after its range check.
std::string readPvOption(std::string_view option, std::string_view text, PvOptions& pv) {
    if (option == "--pv-mount") {
        for (const PvMountRow& row : pvMounts) {
            if (text == row.name) {
                pv.mount = row.mount;
                return {};
            }
        }
        return "open-rack, open-rack-glass, close-roof or insulated-back, not " + shownValue(text);
    }
    for (const PvNumber& n : pvNumbers) {
        if (option != n.option) continue;
        double v = 0;
        if (const char* problem = readDecimal(text, v)) return std::string(problem) + ": " + shownValue(text);
        // For example, --pv 0 is refused because 0 is an excluded lowest, while --pv-losses 99 is
        // kept because the highest is always included.
        const bool inside = v <= n.highest && (n.lowestIncluded ? v >= n.lowest : v > n.lowest);
        if (!inside) return std::string(n.what) + ", not " + shownValue(text);
        pv.*n.field = v;
        return {};
    }
    return "not a PV option";
}

PvSystem pvSystemOf(const PvOptions& pv) {
    return pvSystemOf(pv.kwp, pv.gammaPercent, pv.lossesPercent, pv.dcAcRatio, pv.mount);
}

const char* pvMountName(PvMount mount) {
    for (const PvMountRow& row : pvMounts) {
        if (row.mount == mount) return row.name;
    }
    // A mount with no row in the table gets the first row's name rather than a null pointer.
    return pvMounts[0].name;
}
