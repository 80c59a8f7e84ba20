// SPDX-License-Identifier: GPL-2.0-or-later
// Every variable of the calculator in one record: the place and the model's record (its inputs,
// hourly table, day sums and working values), and what only the dialogue needs: its strings and
// the count of printed hours.
// The program thread is the only one that reads or writes it.
#pragma once
#include <cstdint>

#include "model/radiation_state.h"

struct RtString;

struct CalculatorState {
    RtString* place;           // place and country, typed in the form; not used by the model
    RadiationState radiation;  // the seven numeric inputs, the hourly table, sums and working values

    // Number of hour lines in the last printed report.
    float printedHours;

    // Strings of the dialogue.
    RtString* ruleLine;   // 60 '='
    RtString* shortRule;  // 70 x 196
    RtString* keyAnswer;  // last result of pollKey
};

// The calculator's variables. Starts all zero with null string pointers: the dialogue creates
// the strings at the start of the program and they live for the rest of the process.
extern CalculatorState calculator;

// Sets every number and array element back to zero in place (the program-state reset at the
// start of each cycle). The string descriptors are kept, since the dialogue holds them, and
// emptied with assignString; null ones stay null.
void resetCalculatorState(CalculatorState& state = calculator);
