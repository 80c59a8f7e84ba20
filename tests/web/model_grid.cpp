// SPDX-License-Identifier: GPL-2.0-or-later
// The radiation model over a grid of places, days and planes: one line per state with its inputs
// and a hash of every bit of its hourly table and sums. Built natively and for the web; the two
// outputs must be the same, line for line (the web build's long double and libm differ from the
// x87's, and the table's last digits depend on every rounding).
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "model/radiation_model.h"
#include "platform/process.h"

namespace {
uint64_t mix(uint64_t hash, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (hash ^ bits) * 1099511628211ull;
}
}  // namespace

int main() {
    setExtendedPrecision();
    for (int latitude = -90; latitude <= 90; latitude += 15)
        for (int day : {1, 11, 21, 30})
            for (int month = 1; month <= 12; ++month)
                for (int azimuth = -180; azimuth <= 180; azimuth += 45)
                    for (int slope = 0; slope <= 90; slope += 15)
                        for (float kt : {0.2f, 0.5f, 0.8f}) {
                            RadiationState s{};
                            s.latitude = float(latitude) + 0.37f;  // off the round values
                            s.dayOfMonth = float(day);
                            s.month = float(month);
                            s.planeAzimuth = float(azimuth);
                            s.planeSlope = float(slope);
                            s.groundReflectance = 0.2f;
                            s.clearnessIndex = kt;
                            computeHourlyRadiation(s);
                            uint64_t hash = 1469598103934665603ull;
                            for (int h = 1; h <= 24; ++h)
                                for (float v : {s.directRad[h], s.diffuseRad[h], s.reflectedRad[h], s.totalRad[h]})
                                    hash = mix(hash, v);
                            for (float v : {s.sumDirect, s.sumDiffuse, s.sumReflected, s.sumTotal, s.dailyMJ})
                                hash = mix(hash, v);
                            std::printf("%d %d %d %d %d %g %016llx\n", latitude, day, month, azimuth, slope, double(kt),
                                        static_cast<unsigned long long>(hash));
                        }
}
