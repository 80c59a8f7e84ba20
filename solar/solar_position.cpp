// SPDX-License-Identifier: GPL-2.0-or-later
#include "solar/solar_position.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
constexpr double radiansPerDegree = pi / 180;
constexpr double microsPerDay = 86400e6;
constexpr double microsPerHour = 3600e6;
constexpr int64_t hourMicros = 3600000000;
constexpr int restartEvery = 24;  // hours advanced by rotation before the angles are taken afresh

// PSA: days from J2000.0 (2000-01-01 12h), radians and radians per day.
constexpr double nodeStart = 2.1429, nodeRate = -0.0010394594;
constexpr double meanLongitudeStart = 4.8950630, meanLongitudeRate = 0.017202791698;
constexpr double meanAnomalyStart = 6.2400600, meanAnomalyRate = 0.0172019699;
constexpr double centre1 = 0.03341607, centre2 = 0.00034894, aberration = 0.0001134;
constexpr double nutationLongitude = 0.0000203;
constexpr double obliquityStart = 0.4090928, obliquityRate = -6.2140e-9, nutationObliquity = 0.0000396;
// Greenwich mean sidereal time in hours: start, hours per day, and one per hour of UT.
constexpr double siderealStart = 6.6974243242, siderealRate = 0.0657098283;
// Parallax: the Earth's mean radius over the astronomical unit, both in km.
constexpr double earthRadiusOverAu = 6371.01 / 149597890;
// Astronomical Almanac: Earth-Sun distance in AU from the mean anomaly.
constexpr double distance0 = 1.00014, distance1 = 0.01671, distance2 = 0.00014;

struct Turn {
    double c, s;
};

Turn turnOf(double angle) { return {std::cos(angle), std::sin(angle)}; }
Turn rotate(Turn a, Turn by) { return {a.c * by.c - a.s * by.s, a.s * by.c + a.c * by.s}; }

// The angles of PSA that grow linearly with time, as cosine and sine.
struct LinearAngles {
    Turn node, meanLongitude, meanAnomaly, sidereal;
    double days;  // days from J2000.0
};

LinearAngles anglesAt(int64_t moment, double longitudeRad) {
    const double days = static_cast<double>(moment) / microsPerDay - 0.5;
    int64_t ofDay = moment % static_cast<int64_t>(microsPerDay);
    if (ofDay < 0) ofDay += static_cast<int64_t>(microsPerDay);
    const double hoursUt = static_cast<double>(ofDay) / microsPerHour;
    const double sidereal = (siderealStart + siderealRate * days + hoursUt) * 15 * radiansPerDegree + longitudeRad;
    return {turnOf(nodeStart + nodeRate * days), turnOf(meanLongitudeStart + meanLongitudeRate * days),
            turnOf(meanAnomalyStart + meanAnomalyRate * days), turnOf(sidereal), days};
}

// One hour on: every fast angle turned by what it gains in an hour.
struct HourSteps {
    Turn meanLongitude, meanAnomaly, sidereal;
};

HourSteps hourSteps() {
    return {turnOf(meanLongitudeRate / 24), turnOf(meanAnomalyRate / 24),
            turnOf((siderealRate / 24 + 1) * 15 * radiansPerDegree)};
}

// sin and cos of a small angle (|x| < 0.04 here) by their series, to below 1e-15.
Turn smallTurn(double x) {
    const double x2 = x * x;
    return {1 - x2 / 2 * (1 - x2 / 12 * (1 - x2 / 30)), x * (1 - x2 / 6 * (1 - x2 / 20))};
}

// The terms of the Moon's node and the obliquity: they move by less than 5e-8 radians in a day.
struct SlowTerms {
    double longitudeCorrection;  // aberration and nutation in longitude
    Turn epsilon;                // obliquity of the ecliptic
};

SlowTerms slowTermsOf(const LinearAngles& a) {
    const double obliquityOffset = obliquityRate * a.days + nutationObliquity * a.node.c;
    return {-aberration - nutationLongitude * a.node.s,
            rotate(Turn{std::cos(obliquityStart), std::sin(obliquityStart)}, smallTurn(obliquityOffset))};
}

SunVector sunFrom(const LinearAngles& a, const SlowTerms& slow, double sinLat, double cosLat) {
    const double sinG = a.meanAnomaly.s, cosG = a.meanAnomaly.c;
    const double sin2G = 2 * sinG * cosG;
    // Ecliptic longitude = mean longitude + the small equation of centre and corrections.
    const double centre = centre1 * sinG + centre2 * sin2G + slow.longitudeCorrection;
    const Turn lambda = rotate(a.meanLongitude, smallTurn(centre));
    const Turn epsilon = slow.epsilon;

    // Right ascension and declination never needed as angles: cos(dec)cos(RA) = cos(lambda),
    // cos(dec)sin(RA) = cos(eps)sin(lambda), sin(dec) = sin(eps)sin(lambda); hour angle = LMST - RA.
    const double x = lambda.c, y = epsilon.c * lambda.s;
    const double sinDec = epsilon.s * lambda.s;
    const double cosDecCosH = a.sidereal.c * x + a.sidereal.s * y;
    const double cosDecSinH = a.sidereal.s * x - a.sidereal.c * y;

    double up = cosLat * cosDecCosH + sinLat * sinDec;
    double east = -cosDecSinH;
    double north = cosLat * sinDec - sinLat * cosDecCosH;
    // Parallax: the zenith angle z grows by p = earthRadiusOverAu * sin z. With s2 = sin^2 z the
    // turn needs no root: cos p and sin(p) / sin z are series in p^2 = k^2 s2.
    const double s2 = east * east + north * north;
    const double p2 = earthRadiusOverAu * earthRadiusOverAu * s2;
    const double cosP = 1 - p2 / 2 * (1 - p2 / 12);
    const double sinPOverSinZ = earthRadiusOverAu * (1 - p2 / 6 * (1 - p2 / 20));
    const double horizontalScale = cosP + up * sinPOverSinZ;  // sin(z + p) / sin z
    east *= horizontalScale;
    north *= horizontalScale;
    up = up * cosP - s2 * sinPOverSinZ;  // cos(z + p)

    const double distance = distance0 - distance1 * cosG - distance2 * (2 * cosG * cosG - 1);
    return {up, east, north, solarConstantNormal / (distance * distance)};
}

}  // namespace

SunVector sunAt(int64_t moment, double latitude, double longitude) {
    const double lat = latitude * radiansPerDegree;
    const LinearAngles a = anglesAt(moment, longitude * radiansPerDegree);
    return sunFrom(a, slowTermsOf(a), std::sin(lat), std::cos(lat));
}

void sunForMoments(const int64_t* moments, size_t count, double latitude, double longitude,
                   SunVector* out) {
    const double lat = latitude * radiansPerDegree, lon = longitude * radiansPerDegree;
    const double sinLat = std::sin(lat), cosLat = std::cos(lat);
    const HourSteps step = hourSteps();
    LinearAngles a{};
    SlowTerms slow{};
    int advanced = restartEvery;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && moments[i] - moments[i - 1] == hourMicros && advanced < restartEvery) {
            a.meanLongitude = rotate(a.meanLongitude, step.meanLongitude);
            a.meanAnomaly = rotate(a.meanAnomaly, step.meanAnomaly);
            a.sidereal = rotate(a.sidereal, step.sidereal);
            a.days += 1.0 / 24;
            ++advanced;
        } else {
            a = anglesAt(moments[i], lon);
            slow = slowTermsOf(a);
            advanced = 0;
        }
        out[i] = sunFrom(a, slow, sinLat, cosLat);
    }
}

double zenithDegrees(const SunVector& sun) {
    return std::atan2(std::sqrt(sun.east * sun.east + sun.north * sun.north), sun.up) / radiansPerDegree;
}

double azimuthDegrees(const SunVector& sun) {
    if (sun.east == 0 && sun.north == 0) return 0;
    // From north clockwise, less half a turn: from south, west positive.
    return std::atan2(-sun.east, -sun.north) / radiansPerDegree;
}
