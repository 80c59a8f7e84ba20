// SPDX-License-Identifier: GPL-2.0-or-later
// The flags and counters through which the four threads talk. Each is written with a single
// store and polled with short sleeps; no lock guards them. Requests are published with release
// stores and read with acquire loads, so what a thread wrote before raising a flag is visible
// to the thread that sees it.
#pragma once
#include <atomic>
#include <cstdint>

extern std::atomic<int32_t> pendingEvent;        // 1: the program thread must run its statement check
extern std::atomic<uint8_t> programPaused;       // set by the Pause key, cleared by the next key
extern std::atomic<uint8_t> endRequested;        // the program is to end: the service thread takes it down
extern std::atomic<int32_t> closeRequests;       // bit 0: the window's close button
extern std::atomic<int32_t> programHandlesClose; // 0 in the calculator: a close request ends the program
extern std::atomic<uint8_t> exitAcknowledged;    // the process is going down; every thread stops at its next poll
extern std::atomic<int32_t> threadsStopped;      // bit 1: program thread parked, bit 2: timer thread ended
extern std::atomic<int32_t> serviceThreadStarted;
extern std::atomic<int32_t> autoDisplay;         // not 0: compose frames from the shown page (starts at 1)
extern std::atomic<int32_t> exitCode;            // passed to the process exit; 0, 1 when the display is lost, 128 + N after signal N
extern std::atomic<int32_t> frameCounter;        // composition turns, composed or not

// Threads that sleep on an event of their own (a box waiting for its answer, a wait for a key)
// register a waker here; the exit sequence calls every one right after it sets exitAcknowledged,
// and raiseError right after it records an error, so that they wake and look instead of polling
// the flags. A waker only posts a wake-up. Registering the same one again does nothing; at most
// eight.
void addProgramWaker(void (*waker)());
void callProgramWakers();

// Puts every flag back to its start value (for tests that run the frame more than once).
void resetThreadFlags();
