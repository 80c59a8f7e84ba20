// SPDX-License-Identifier: GPL-2.0-or-later
// Keys read from the terminal that wait for room in the key queue: a paste, or keys typed while
// the terminal is too small to show the page. They go into the queue in order as the program
// takes keys, so none is lost to the queue's limit of 15; past a bound a key is refused, and the
// caller rings the bell once for the keys refused until the waiting ones have all gone in (one
// bell for a paste too long, not one per key). The window keeps the queue's own rule: a key that
// finds it full is lost.
#pragma once
#include <cstddef>
#include <deque>

#include "terminal/terminal_keys.h"

struct WaitingKeys {
    std::deque<TerminalKey> keys;
    size_t limit = 65536;  // about 64 KiB of pasted text
    bool refused = false;  // a key was refused since the waiting keys last ran out
};

// Adds a key behind the others. When limit keys already wait the key is dropped: refusedFirst
// for the first one dropped since the waiting keys last ran out (the caller rings the bell),
// refused for the others.
enum class KeyHold { held, refusedFirst, refused };
KeyHold holdKey(WaitingKeys* waiting, const TerminalKey& key);

// Hands the waiting keys over in order while the key queue has room (a box on show takes them
// as its answer, offerKeyToTerminalBox); none while held. True when keys are still waiting.
bool handOverKeys(WaitingKeys* waiting, bool held);
