// SPDX-License-Identifier: GPL-2.0-or-later
// Line input: reads one typed line into the variables of the input slots, checking the line
// after every keystroke and refusing on the spot a character that would make the current field
// impossible for its variable. The field being typed is stored after every accepted key, so at
// Enter the variables already hold the final values. Program thread only.
#pragma once
#include <cstdint>

#include "input/field_check.h"

// Input slots 1 to count, filled by the caller before each call (slot 0 is not used):
// the type word (bits in field_check.h) and the variable's address (an RtString* for a string).
enum : int32_t { inputSlotCapacity = 64 };
extern uint32_t inputTypes[inputSlotCapacity + 1];
extern void* inputTargets[inputSlotCapacity + 1];

enum : int32_t { maxLineLength = 255 };

// Reads a line into slots 1 to count; with newlineAfter the cursor goes to a new line after
// Enter. Returns at once while an error is pending, and when exitAcknowledged is raised (the
// program is ending) without restoring anything. A count outside 1..inputSlotCapacity raises
// error 5.
void lineInput(int32_t count, bool newlineAfter);

// Tests and fuzzing: the pause before each key poll in milliseconds (10; negative puts 10 back).
void setLineInputKeyWait(int ms);

// The check of a typed line: splits it into fields (commas, quotes; whole-line mode takes them
// as ordinary characters), then checks and stores the last field by its slot's type word.
// False: the line is refused.
bool checkTypedLine(const uint8_t* line, int32_t length, int32_t count, bool wholeLine);
