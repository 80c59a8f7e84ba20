// SPDX-License-Identifier: GPL-2.0-or-later
// The single-key read lives apart from the ring so that users of the ring alone do not pull in
// the string store.
#include <thread>

#include "input/key_queue.h"
#include "runtime/run_errors.h"

RtString* pollKey() {
    if (errorPending()) return newString(0, true);
    std::this_thread::yield();
    RtString* key = newString(2, true);
    uint8_t entry[2];
    if (!takeKeyEntry(entry)) {
        key->length = 0;
        return key;
    }
    key->text[0] = entry[0];
    key->text[1] = entry[1];
    // A character (or the character 0) is one byte; an extended key is 0 and its scan byte.
    key->length = (entry[0] != 0 || entry[1] == 0) ? 1 : 2;
    return key;
}
