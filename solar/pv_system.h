// SPDX-License-Identifier: GPL-2.0-or-later
// A fixed PV system on a plane, one hour at a time, by the simple chain of the PVWatts manual
// (Dobos, "PVWatts Version 5 Manual", NREL/TP-6A20-62641, 2014): the beam's loss to the cover's
// reflection, the cell temperature by the Sandia model, the DC power with its temperature
// coefficient and the system losses, then the PVWatts inverter. In double precision. One
// function per published model, its constants in a named table beside it.
#pragma once
#include <cstddef>

#include "solar/weather_hours.h"

// --- Incidence-angle loss: the physical model (Fresnel reflection and absorption in the cover).

struct CoverOptics {
    double refractiveIndex;
    double extinctionPerMetre;  // K
    double thicknessMetres;     // L
};

// A glass cover: n 1.526, K 4 /m, L 2 mm.
constexpr CoverOptics glassCover{1.526, 4, 0.002};

// The share of the beam the cover lets through at the incidence whose cosine is given, relative to
// normal incidence: 1 at normal incidence, falling to 0 at grazing incidence and beyond.
double iamPhysical(double cosIncidence, const CoverOptics& cover = glassCover);

// --- Cell temperature: the Sandia model (King, Boyson and Kratochvil, "Photovoltaic Array
// Performance Model", SAND2004-3535, 2004), T_module = E exp(a + b WS) + T_air, T_cell =
// T_module + E / 1000 W/m2 * dT.

struct SapmCoefficients {
    double a;       // ln of (K m2/W) at no wind
    double b;       // per m/s of wind
    double deltaT;  // degrees C from the back of the module to the cell at 1000 W/m2
};

enum class PvMount { openRack, openRackGlass, closeRoof, insulatedBack };

struct PvMountRow {
    PvMount mount;
    const char* name;  // as --pv-mount takes it
    SapmCoefficients coefficients;
};

// The Sandia model's module and mounting rows.
inline constexpr PvMountRow pvMounts[] = {
    {PvMount::openRack, "open-rack", {-3.56, -0.0750, 3}},           // glass/polymer, open rack
    {PvMount::openRackGlass, "open-rack-glass", {-3.47, -0.0594, 3}},  // glass/glass, open rack
    {PvMount::closeRoof, "close-roof", {-2.98, -0.0471, 1}},         // glass/glass, close mount
    {PvMount::insulatedBack, "insulated-back", {-2.81, -0.0455, 0}},  // glass/polymer, insulated
};

const SapmCoefficients& sapmCoefficientsOf(PvMount mount);

// The cell temperature in degrees C under irradiance W/m2 on the plane, the air at airTemperature
// degrees C and the wind at windSpeed m/s (10 m).
double sapmCellTemperature(double irradiance, double airTemperature, double windSpeed,
                           const SapmCoefficients& c);

// --- DC power and losses (PVWatts version 5).

constexpr double pvReferenceIrradiance = 1000;  // W/m2: the nameplate's irradiance
constexpr double pvReferenceTemperature = 25;   // degrees C: the nameplate's cell temperature
constexpr double pvwattsDefaultGammaPercent = -0.37;  // per degree C

struct PvLoss {
    const char* name;
    double percent;
};

// PVWatts' default system losses, combined as 1 - product of (1 - x).
inline constexpr PvLoss pvwattsDefaultLosses[] = {
    {"soiling", 2},       {"shading", 3},      {"snow", 0},
    {"mismatch", 2},      {"wiring", 2},       {"connections", 0.5},
    {"light-induced degradation", 1.5}, {"nameplate", 1}, {"age", 0},
    {"availability", 3},
};

// The combined share (0..1) of count losses.
double combinedLosses(const PvLoss* losses, size_t count);
// The default losses combined: 0.1407566... (PVWatts' 14.08%).
double pvwattsDefaultLossShare();

// DC power in W of a nameplate of dcNameplate W under effectiveIrradiance W/m2 with the cell at
// cellTemperature degrees C; gamma per degree C (-0.0037). Before the system losses; negative
// only when gamma takes the factor past zero.
double pvwattsDc(double effectiveIrradiance, double cellTemperature, double dcNameplate,
                 double gamma);

// --- The PVWatts inverter.

struct InverterEfficiency {
    double nominal;    // eta_nom
    double reference;  // eta_ref
};

constexpr InverterEfficiency pvwattsInverterEfficiency{0.96, 0.9637};
constexpr double pvwattsDefaultDcAcRatio = 1.2;

// AC power in W from dc W into an inverter rated acRating W AC (its DC input rating acRating /
// eta_nom): clipped at acRating, never below 0, and 0 when dc <= 0.
double pvwattsInverter(double dc, double acRating,
                       const InverterEfficiency& efficiency = pvwattsInverterEfficiency);

// --- The chain.

struct PvSystem {
    double dcNameplate;  // W, the modules' peak power
    double gamma;        // per degree C
    double lossShare;    // 0..1 of the DC
    double acRating;     // W: dcNameplate over the DC/AC ratio
    SapmCoefficients mount;
};

// The system of kwp kilowatts peak: gamma in % per degree C, losses in %, dcAcRatio the DC
// nameplate over the inverter's AC rating.
PvSystem pvSystemOf(double kwp, double gammaPercent, double lossesPercent, double dcAcRatio,
                    PvMount mount);

struct PvHour {
    double effective;        // W/m2 reaching the cells: the beam after the cover, the rest as is
    double cellTemperature;  // degrees C
    double dc;               // W into the inverter, after the system losses (never below 0)
    double ac;               // W out of the inverter
};

// One hour of the system under the plane's hour, the air at airTemperature degrees C and the wind
// at windSpeed m/s.
PvHour pvHourOf(const PlaneHour& plane, double airTemperature, double windSpeed,
                const PvSystem& system);
