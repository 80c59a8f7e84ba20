// SPDX-License-Identifier: GPL-2.0-or-later
// The runtime clock: the process clock tied to the local time of day at start-up.
#pragma once
#include <cstdint>

extern int64_t clockBaseMs;       // process clock when the wall clock entered a new second
extern int64_t midnightOffsetMs;  // local time of day at that moment, in ms (0 if unknown)

// Sets the base and the offset for the next second boundary of the wall clock, from one
// reading of it: no waiting for the second to change.
void initRuntimeClock();

// Milliseconds of the process clock (steady), or of the source a test installed.
int64_t processClockMs();

// Replaces the process clock (tests move time by hand); nullptr restores the real one.
void setProcessClockSource(int64_t (*source)());

// Replaces the wall clock, in milliseconds since the epoch (-1: cannot be read); nullptr
// restores the real one.
void setWallClockSource(int64_t (*source)());

// Seconds since midnight rounded to the nearest multiple of accuracy; accuracy <= 0 raises
// error 5 and returns 0.
double secondsOfDay(double accuracy);
