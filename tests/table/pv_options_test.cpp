// SPDX-License-Identifier: GPL-2.0-or-later
// The PV options read as a function: each range's ends, inside and just outside, the mounts by
// name, and the system the defaults describe.
#include <gtest/gtest.h>

#include <string>

#include "table/pv_options.h"

namespace {

// Each row feeds one option and its text to a fresh PvOptions; good rows name, through a pointer
// to member, the double field the value must land in, while bad rows carry nullptr because that
// field is never read for them.
TEST(PvOptions, EachRangeIncludesItsEndsAndRefusesPastThem) {
    const struct {
        const char* option;
        const char* text;
        bool good;
        // A pointer to member lets one loop check whichever double field a given option fills.
        double PvOptions::*field;
        double value;
    } cases[] = {
        {"--pv", "1000000", true, &PvOptions::kwp, 1000000},
        {"--pv", "0.001", true, &PvOptions::kwp, 0.001},
        {"--pv", "0", false, nullptr, 0},
        {"--pv", "1e7", false, nullptr, 0},
        {"--pv-gamma", "-2", true, &PvOptions::gammaPercent, -2},
        {"--pv-gamma", "0", true, &PvOptions::gammaPercent, 0},
        {"--pv-gamma", "-0.45", true, &PvOptions::gammaPercent, -0.45},
        {"--pv-gamma", "0.01", false, nullptr, 0},
        {"--pv-losses", "0", true, &PvOptions::lossesPercent, 0},
        {"--pv-losses", "99", true, &PvOptions::lossesPercent, 99},
        {"--pv-losses", "99.01", false, nullptr, 0},
        {"--pv-dc-ac", "0.5", true, &PvOptions::dcAcRatio, 0.5},
        {"--pv-dc-ac", "3", true, &PvOptions::dcAcRatio, 3},
        {"--pv-dc-ac", "0.4999", false, nullptr, 0},
        {"--pv-dc-ac", "+1", false, nullptr, 0},
        {"--pv-dc-ac", "nan", false, nullptr, 0},
    };
    for (const auto& c : cases) {
        // A fresh PvOptions per row keeps one row's accepted value from showing up as another
        // row's result.
        PvOptions pv;
        const std::string problem = readPvOption(c.option, c.text, pv);
        // Success is signalled by an empty problem string; the problem text is streamed so a
        // failing row shows why it was refused.
        EXPECT_EQ(problem.empty(), c.good) << c.option << " " << c.text << ": " << problem;
        // The field pointer is dereferenced only on good rows, since bad rows hold nullptr there.
        if (c.good) EXPECT_EQ(pv.*c.field, c.value) << c.option << " " << c.text;
    }
}

TEST(PvOptions, MountsByNameAndTheDefaultSystem) {
    PvOptions pv;
    // Every row of pvMounts must be read by its name and turned back into that same name, so the
    // name table and pvMountName agree in both directions.
    for (const PvMountRow& row : pvMounts) {
        EXPECT_EQ(readPvOption("--pv-mount", row.name, pv), "");
        EXPECT_EQ(pv.mount, row.mount);
        EXPECT_STREQ(pvMountName(pv.mount), row.name);
    }
    // A name that matches no row must be refused with a non-empty problem.
    EXPECT_NE(readPvOption("--pv-mount", "Open-Rack", pv), "");

    PvOptions defaults;
    // Only kwp is set; the 6 kWp it gets comes back as a 6000 W nameplate, and the other fields
    // show what the untouched defaults become.
    defaults.kwp = 6;
    const PvSystem s = pvSystemOf(defaults);
    EXPECT_EQ(s.dcNameplate, 6000);
    EXPECT_DOUBLE_EQ(s.acRating, 5000);
    EXPECT_DOUBLE_EQ(s.gamma, -0.0037);
    EXPECT_DOUBLE_EQ(s.lossShare, pvwattsDefaultLossShare());
    EXPECT_EQ(s.mount.a, -3.56);
}

}  // namespace
