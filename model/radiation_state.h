// SPDX-License-Identifier: GPL-2.0-or-later
// The radiation model's own record: the seven numeric inputs of one place, plane and day, the
// hourly table and day sums the model fills, and the working values it keeps after it ran.
// A plain record: copied, zeroed with {} and filled by the caller; it holds no strings.
#pragma once

// Indexes 0 to 25 exist; the model writes 1 to 24 only.
constexpr int hourSlots = 26;

struct RadiationState {
    // Inputs.
    float latitude;           // degrees, negative in the southern hemisphere
    float dayOfMonth;
    float month;              // 1 = January
    float planeAzimuth;       // degrees, 0 = facing south, 180 = facing north
    float planeSlope;         // degrees from the horizontal
    float groundReflectance;  // albedo
    float clearnessIndex;     // hourly clearness index KT

    // Hourly table, W/m2; element h is the hour h of solar time (12 = solar noon).
    float hourNumber[hourSlots];
    float directRad[hourSlots];
    float diffuseRad[hourSlots];
    float reflectedRad[hourSlots];
    float totalRad[hourSlots];

    // Day sums, Wh/m2 (dayTotal and sumTotal hold the same sum), and the day's total in MJ/m2.
    float dayTotal;
    float sumDirect;
    float sumDiffuse;
    float sumReflected;
    float sumTotal;
    float dailyMJ;

    // Working values, kept after the model ran.
    float dayNumber;
    float piApprox;
    float radiansPerDegreeDivisor;
    float latitudeRad;
    float azimuthRad;
    float slopeRad;
    float sinLat, cosLat;
    float sinAz, cosAz;
    float sinSlope, cosSlope;
    float declination, sinDecl, cosDecl;
    float hour;  // loop counter of the hour loop
    float hourAngle, sinHour, cosHour;
    float cosIncidence;
    float cosZenith;
    float beamRatio;
    float diffuseFraction;
    float beamFactor;
    float skyFactor;
    float groundFactor;
};
