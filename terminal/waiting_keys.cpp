// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/waiting_keys.h"

#include "input/key_queue.h"
#include "terminal/terminal_dialog.h"

KeyHold holdKey(WaitingKeys* waiting, const TerminalKey& key) {
    // Once limit keys wait, refused stays set until the waiting keys run out, so only the first
    // refusal in that span returns refusedFirst.
    if (waiting->keys.size() >= waiting->limit) {
        if (waiting->refused) return KeyHold::refused;
        waiting->refused = true;
        return KeyHold::refusedFirst;
    }
    waiting->keys.push_back(key);
    return KeyHold::held;
}

bool handOverKeys(WaitingKeys* waiting, bool held) {
    while (!waiting->keys.empty() && !held) {
        // A key the box takes is popped without entering the queue; a full queue stops the loop
        // and leaves the key at the front for the next call.
        if (!offerKeyToTerminalBox(waiting->keys.front())) {
            // The terminal is the queue's only producer: room seen here is room when it appends.
            if (keyQueueCount() >= keyQueueCapacity) break;
            deliverTerminalKey(waiting->keys.front());
        }
        waiting->keys.pop_front();
    }
    if (waiting->keys.empty()) waiting->refused = false;
    return !waiting->keys.empty();
}
