// SPDX-License-Identifier: GPL-2.0-or-later
// Sleeping on a 32-bit word until another thread changes it and wakes the sleepers: the kernel's
// futex on Linux, Emscripten's in a web browser. Waking is one system call and safe in a signal
// handler, where a condition variable's notify is not.
#pragma once
#include <atomic>
#include <cstdint>

// Sleeps while *word still holds seen, at most timeoutMs milliseconds, or without a limit when
// timeoutMs is negative (it may also return early, spuriously: the caller looks at its state
// again).
void futexWait(std::atomic<uint32_t>& word, uint32_t seen, int timeoutMs);
// Wakes every thread sleeping on word.
void futexWakeAll(std::atomic<uint32_t>& word);
