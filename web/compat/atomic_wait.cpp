// SPDX-License-Identifier: GPL-2.0-or-later
// Waiting on an atomic (std::atomic<T>::wait and notify) for the web build. Emscripten 3.1.6's
// C++ library knows a futex only on Linux and elsewhere waits by polling, every 8 ms once a wait
// is long: the timer thread, which waits for the whole run, would wake 125 times a second.
// These definitions take the library's place (the linker then leaves its own out) and sleep on
// Emscripten's futex instead: each address maps to a counter in a small table; a notify bumps
// the counter and wakes its sleepers; a waiter sleeps while the counter is the one it read
// before checking its value, so a notify between the check and the sleep is not missed.
#include <emscripten/threading.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

constexpr uintptr_t tableSize = 256;
std::atomic<uint32_t> versions[tableSize];

std::atomic<uint32_t>& versionOf(const volatile void* address) {
    return versions[(reinterpret_cast<uintptr_t>(address) >> 2) % tableSize];
}

void notify(const volatile void* address) {
    std::atomic<uint32_t>& version = versionOf(address);
    version.fetch_add(1, std::memory_order_seq_cst);
    emscripten_futex_wake(&version, INT_MAX);
}

void waitFor(const volatile void* address, uint32_t seen) {
    emscripten_futex_wait(&versionOf(address), seen, INFINITY);
}

}  // namespace

_LIBCPP_BEGIN_NAMESPACE_STD

void __cxx_atomic_notify_one(void const volatile* address) { notify(address); }
void __cxx_atomic_notify_all(void const volatile* address) { notify(address); }
__cxx_contention_t __libcpp_atomic_monitor(void const volatile* address) {
    return versionOf(address).load(std::memory_order_seq_cst);
}
void __libcpp_atomic_wait(void const volatile* address, __cxx_contention_t seen) {
    waitFor(address, uint32_t(seen));
}

void __cxx_atomic_notify_one(__cxx_atomic_contention_t const volatile* address) { notify(address); }
void __cxx_atomic_notify_all(__cxx_atomic_contention_t const volatile* address) { notify(address); }
__cxx_contention_t __libcpp_atomic_monitor(__cxx_atomic_contention_t const volatile* address) {
    return versionOf(address).load(std::memory_order_seq_cst);
}
void __libcpp_atomic_wait(__cxx_atomic_contention_t const volatile* address, __cxx_contention_t seen) {
    waitFor(address, uint32_t(seen));
}

_LIBCPP_END_NAMESPACE_STD
