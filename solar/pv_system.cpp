// SPDX-License-Identifier: GPL-2.0-or-later
#include "solar/pv_system.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double percent = 100;
constexpr double wattsPerKilowatt = 1000;

// The cover's transmittance at an incidence of cosine cosTheta (0 < cosTheta <= 1): the mean of
// the two polarisations' Fresnel transmittances times the absorption along the refracted path.
double coverTransmittance(double cosTheta, const CoverOptics& c) {
    const double n = c.refractiveIndex;
    const double sinTheta = std::sqrt(std::max(0.0, 1 - cosTheta * cosTheta));
    const double sinRefracted = sinTheta / n;
    const double cosRefracted = std::sqrt(1 - sinRefracted * sinRefracted);
    const double rs = std::pow((cosTheta - n * cosRefracted) / (cosTheta + n * cosRefracted), 2);
    const double rp = std::pow((cosRefracted - n * cosTheta) / (cosRefracted + n * cosTheta), 2);
    return 0.5 * ((1 - rs) + (1 - rp)) *
           std::exp(-c.extinctionPerMetre * c.thicknessMetres / cosRefracted);
}

double normalTransmittance(const CoverOptics& c) {
    const double n = c.refractiveIndex;
    const double reflectance = std::pow((1 - n) / (1 + n), 2);
    return (1 - reflectance) * std::exp(-c.extinctionPerMetre * c.thicknessMetres);
}

// The glass cover's, worked out once: every sunlit hour of a year divides by it.
const double glassNormalTransmittance = normalTransmittance(glassCover);

bool isGlassCover(const CoverOptics& c) {
    return c.refractiveIndex == glassCover.refractiveIndex &&
           c.extinctionPerMetre == glassCover.extinctionPerMetre &&
           c.thicknessMetres == glassCover.thicknessMetres;
}

}  // namespace

double iamPhysical(double cosIncidence, const CoverOptics& cover) {
    if (!(cosIncidence > 0)) return 0;  // 90 degrees and beyond: nothing comes through
    const double normal = isGlassCover(cover) ? glassNormalTransmittance : normalTransmittance(cover);
    return coverTransmittance(std::min(cosIncidence, 1.0), cover) / normal;
}

const SapmCoefficients& sapmCoefficientsOf(PvMount mount) {
    for (const PvMountRow& row : pvMounts) {
        if (row.mount == mount) return row.coefficients;
    }
    return pvMounts[0].coefficients;
}

double sapmCellTemperature(double irradiance, double airTemperature, double windSpeed,
                           const SapmCoefficients& c) {
    const double module = irradiance * std::exp(c.a + c.b * windSpeed) + airTemperature;
    return module + irradiance / pvReferenceIrradiance * c.deltaT;
}

double combinedLosses(const PvLoss* losses, size_t count) {
    double kept = 1;
    for (size_t i = 0; i < count; ++i) kept *= 1 - losses[i].percent / percent;
    return 1 - kept;
}

double pvwattsDefaultLossShare() {
    return combinedLosses(pvwattsDefaultLosses, std::size(pvwattsDefaultLosses));
}

double pvwattsDc(double effectiveIrradiance, double cellTemperature, double dcNameplate,
                 double gamma) {
    return dcNameplate * effectiveIrradiance / pvReferenceIrradiance *
           (1 + gamma * (cellTemperature - pvReferenceTemperature));
}

double pvwattsInverter(double dc, double acRating, const InverterEfficiency& e) {
    if (!(dc > 0)) return 0;
    const double dcRating = acRating / e.nominal;
    const double zeta = dc / dcRating;
    const double efficiency = e.nominal / e.reference * (-0.0162 * zeta - 0.0059 / zeta + 0.9858);
    // At a small fraction of the rating the fitted curve falls below zero: no output, not a draw.
    return std::max(0.0, std::min(efficiency * dc, acRating));
}

PvSystem pvSystemOf(double kwp, double gammaPercent, double lossesPercent, double dcAcRatio,
                    PvMount mount) {
    const double nameplate = kwp * wattsPerKilowatt;
    return {nameplate, gammaPercent / percent, lossesPercent / percent, nameplate / dcAcRatio,
            sapmCoefficientsOf(mount)};
}

PvHour pvHourOf(const PlaneHour& plane, double airTemperature, double windSpeed,
                const PvSystem& system) {
    // In the dark the cells sit at the air's temperature and nothing flows: the models give
    // exactly that, without their exponentials.
    if (!(plane.total > 0)) return {0, airTemperature, 0, 0};
    PvHour h;
    // Only the beam arrives from one direction; the sky's and the ground's light enter as they
    // are, as the manual's chain has it.
    const double beam = plane.direct > 0 ? plane.direct * iamPhysical(plane.cosIncidence) : 0;
    h.effective = beam + plane.diffuse + plane.reflected;
    h.cellTemperature = sapmCellTemperature(plane.total, airTemperature, windSpeed, system.mount);
    // A steep gamma takes the factor past zero on a hot cell; a module then gives nothing.
    h.dc = std::max(0.0, pvwattsDc(h.effective, h.cellTemperature, system.dcNameplate, system.gamma) *
                             (1 - system.lossShare));
    h.ac = pvwattsInverter(h.dc, system.acRating);
    return h;
}
