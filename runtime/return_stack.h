// SPDX-License-Identifier: GPL-2.0-or-later
// The subroutine return stack of the program's subroutine calls.
#pragma once
#include <cstdint>

// Pushes a return point; the stack doubles when full (critical error 256 when it cannot).
void pushReturnPoint(uint32_t point);

// Pops the top return point into *point; an empty stack raises error 3 and returns false.
bool popReturnPoint(uint32_t* point);

uint32_t returnStackDepth();
void clearReturnStack();
