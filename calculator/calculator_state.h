// Every variable of the calculator in one record: the inputs the dialogue collects, the hourly
// table and day sums the model fills, the strings of the dialogue and the model's working values.
// The program thread is the only one that reads or writes it.
#pragma once
#include <cstdint>

struct RtString;

// Indexes 0 to 25 exist; the model writes 1 to 24 only.
constexpr int hourSlots = 26;

struct CalculatorState {
    // Inputs, typed in the form.
    RtString* place;          // place and country; not used by the model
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

    // Number of hour lines in the last printed report.
    float printedHours;

    // Strings of the dialogue.
    RtString* ruleLine;   // 60 '='
    RtString* shortRule;  // 70 x 196
    RtString* keyAnswer;  // last result of pollKey

    // Working values of the model, kept after it ran.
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

// The calculator's variables. Starts all zero with null string pointers: the dialogue creates
// the strings at the start of the program and they live for the rest of the process.
extern CalculatorState calculator;

// Sets every number and array element back to zero in place (the program-state reset at the
// start of each cycle). The string descriptors are kept, since the dialogue holds them, and
// emptied with assignString; null ones stay null.
void resetCalculatorState(CalculatorState& state = calculator);
