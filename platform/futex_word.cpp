// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/futex_word.h"

#include <climits>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten/threading.h>
#else
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>
#endif

// The futex calls below hand the kernel this atomic as a plain 32-bit word, so the build stops
// unless it is exactly four bytes and never backed by a hidden lock.
static_assert(std::atomic<uint32_t>::is_always_lock_free && sizeof(std::atomic<uint32_t>) == 4);

void futexWait(std::atomic<uint32_t>& word, uint32_t seen, int timeoutMs) {
#ifdef __EMSCRIPTEN__
    emscripten_futex_wait(&word, seen, timeoutMs < 0 ? INFINITY : static_cast<double>(timeoutMs));
#else
    // The timeout is relative: 2500 ms becomes 2 s and 500000000 ns. The kernel returns at once if
    // the word no longer holds seen, so a change made just before the call is not slept through.
    timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, timeoutMs < 0 ? nullptr : &timeout,
            nullptr, 0);
#endif
}

void futexWakeAll(std::atomic<uint32_t>& word) {
#ifdef __EMSCRIPTEN__
    emscripten_futex_wake(&word, INT_MAX);
#else
    // INT_MAX wakes every sleeper.
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
#endif
}
