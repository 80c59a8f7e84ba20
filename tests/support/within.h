// SPDX-License-Identifier: GPL-2.0-or-later
// Waiting on a state another thread brings about: the check is polled until it holds or the
// deadline passes. Deadlines are generous, as a busy machine may be slow; this is no timing.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

// True once check holds, false if it still does not after ms milliseconds.
inline bool within(int ms, const std::function<bool()>& check) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!check()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}
