// SPDX-License-Identifier: GPL-2.0-or-later
// The horizon reader on any bytes, as a file and as a list: it ends, a refusal says why in one
// line, and a profile it accepts holds 1 to 3600 points, azimuths increasing within 0..360 and
// elevations within -10..90, that the geometry then reads without a fault: every elevation
// between the profile's extremes, every hidden share within 0..1.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "solar/horizon.h"
#include "weather/horizon_file.h"

namespace {

void checkProfile(bool read, const HorizonProfile& p, const std::string& problem) {
    if (!read) {
        check(!problem.empty() && problem.find('\n') == std::string::npos);
        return;
    }
    check(!p.azimuth.empty() && p.azimuth.size() <= horizonMostPoints && p.azimuth.size() == p.elevation.size());
    for (size_t i = 0; i < p.azimuth.size(); ++i) {
        check(p.azimuth[i] >= 0 && p.azimuth[i] < 360 && (i == 0 || p.azimuth[i] > p.azimuth[i - 1]));
        check(p.elevation[i] >= horizonLowest && p.elevation[i] <= horizonHighest);
    }
    const auto [low, high] = std::minmax_element(p.elevation.begin(), p.elevation.end());
    for (double a = -30; a <= 400; a += 7.3) {
        const double e = horizonElevationAt(p, a);
        check(e >= *low - 1e-9 && e <= *high + 1e-9);
    }
    const HorizonColumns columns = horizonColumnsOf(p);
    const double normals[][3] = {{0, 0, 1}, {0.5, -0.5, std::sqrt(0.5)}, {-1, 0, 0}, {0, 0.6, -0.8}};
    for (const auto& n : normals) {
        const double share = hiddenSkyShare(columns, n[0], n[1], n[2]);
        check(share >= 0 && share <= 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    HorizonProfile profile;
    std::string problem;
    checkProfile(readHorizonText(text, profile, problem), profile, problem);
    if (looksLikeHorizonList(text)) {
        problem.clear();
        checkProfile(readHorizonList(text, profile, problem), profile, problem);
    }
    return 0;
}
