// SPDX-License-Identifier: GPL-2.0-or-later
#include "calculator/calculator_state.h"

#include <iterator>

#include "runtime/rt_string.h"

CalculatorState calculator{};

namespace {

// The string fields: the dialogue owns their descriptors, the reset only empties them.
constexpr RtString* CalculatorState::*stringFields[] = {
    &CalculatorState::place, &CalculatorState::ruleLine, &CalculatorState::shortRule,
    &CalculatorState::keyAnswer};

}  // namespace

void resetCalculatorState(CalculatorState& state) {
    RtString* kept[std::size(stringFields)];
    for (size_t i = 0; i < std::size(stringFields); ++i) kept[i] = state.*stringFields[i];
    state = CalculatorState{};
    for (size_t i = 0; i < std::size(stringFields); ++i) {
        RtString* s = kept[i];
        state.*stringFields[i] = s != nullptr ? assignString(s, emptyString()) : nullptr;
    }
}
