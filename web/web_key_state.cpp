// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/web_key_state.h"

#include <atomic>

#include "input/key_events.h"

namespace {
std::atomic<uint32_t> browserToggles{0};
std::atomic<uint32_t> scrollLock{0};

uint32_t browserLockToggles() {
    return browserToggles.load(std::memory_order_acquire) | scrollLock.load(std::memory_order_acquire);
}

// A page that has just taken the focus holds no key: the held keys arrive as key events.
uint32_t browserHeldModifiers() { return 0; }
}  // namespace

void setBrowserLockToggles(uint32_t toggles) {
    browserToggles.store(toggles & (capsLockToggle | numLockToggle), std::memory_order_release);
}

void flipBrowserScrollLock() { scrollLock.fetch_xor(scrollLockToggle, std::memory_order_acq_rel); }

void installBrowserKeyState() { setKeyStateSource(browserLockToggles, browserHeldModifiers); }
