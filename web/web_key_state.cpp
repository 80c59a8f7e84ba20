#include "web/web_key_state.h"

#include <atomic>

#include "platform/key_state.h"

namespace {
std::atomic<uint32_t> browserToggles{0};
std::atomic<uint32_t> scrollLock{0};
}  // namespace

void setBrowserLockToggles(uint32_t toggles) {
    browserToggles.store(toggles & (capsLockToggle | numLockToggle), std::memory_order_release);
}

uint32_t lockKeyToggles() {
    return browserToggles.load(std::memory_order_acquire) | scrollLock.load(std::memory_order_acquire);
}

void flipScrollLockToggle() { scrollLock.fetch_xor(scrollLockToggle, std::memory_order_acq_rel); }

// A page that has just taken the focus holds no key: the held keys arrive as key events.
uint32_t heldModifierKeys() { return 0; }

void closeKeyStateConnection() {}
