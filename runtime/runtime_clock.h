// The runtime clock: the process clock tied to the local time of day at start-up.
#pragma once
#include <cstdint>

extern int64_t clockBaseMs;       // process clock when the wall clock entered a new second
extern int64_t midnightOffsetMs;  // local time of day at that moment, in ms (0 if unknown)

// Reads the wall clock until it enters a new second, then sets the base and the offset.
void initRuntimeClock();

// Milliseconds of the process clock (steady), or of the source a test installed.
int64_t processClockMs();

// Replaces the process clock (tests move time by hand); nullptr restores the real one.
void setProcessClockSource(int64_t (*source)());

// Seconds since midnight rounded to the nearest multiple of accuracy; accuracy <= 0 raises
// error 5 and returns 0.
double secondsOfDay(double accuracy);
