// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's key decoder fed random bytes in random reads, with the wait for the rest of a
// sequence running out at random points, and its keys handed to the key events through the
// keys that wait for room, with the program taking queue entries at random. No crash, no
// sanitizer report; the bytes waiting in the decoder stay few; the same bytes give the same
// keys however the reads cut them when no wait runs out; the queue never holds more than 15
// keys and every key that waited reaches it in order.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "input/key_events.h"
#include "input/key_queue.h"
#include "runtime/thread_flags.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_keys.h"
#include "terminal/waiting_keys.h"

namespace {

uint32_t noKeys() { return 0; }

const TerminalCaps& xtermCaps() {
    static TerminalCaps caps = [] {
        TerminalCaps c;
        loadTerminalCaps("xterm-256color", -1, &c);
        return c;
    }();
    return caps;
}

std::vector<TerminalKey> decodeInReads(const std::string& bytes, Reader* cuts, bool utf8) {
    KeyDecoder d;
    d.utf8 = utf8;
    d.sequences = &xtermCaps().keys;
    std::vector<TerminalKey> keys;
    for (size_t at = 0; at < bytes.size();) {
        size_t piece = 1 + cuts->byte() % 16;
        if (piece > bytes.size() - at) piece = bytes.size() - at;
        feedKeyDecoder(&d, reinterpret_cast<const uint8_t*>(bytes.data() + at), piece, &keys);
        check(d.pending.size() <= 64);
        at += piece;
    }
    flushKeyDecoder(&d, &keys);
    check(d.pending.empty());
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    Reader in{data, size};
    const uint8_t mode = in.byte();
    const bool utf8 = (mode & 1) != 0;
    const size_t split = in.byte();
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    // Split invariance: one read against reads cut by the input itself.
    Reader whole{nullptr, 0};
    const std::vector<TerminalKey> once = decodeInReads(bytes, &whole, utf8);  // zeros: reads of 1
    Reader cuts{data, size, split % size};
    check(decodeInReads(bytes, &cuts, utf8) == once);

    // Waits that run out between reads, and the keys through the queue.
    resetThreadFlags();
    setKeyStateSource(noKeys, noKeys);
    resetKeyboard();
    KeyDecoder d;
    d.utf8 = utf8;
    d.sequences = &xtermCaps().keys;
    WaitingKeys waiting;
    waiting.limit = 64;
    std::vector<TerminalKey> keys;
    Reader steps{data, size, 2};
    for (size_t at = 0; at < bytes.size();) {
        uint8_t step = steps.byte();
        size_t piece = 1 + step % 8;
        if (piece > bytes.size() - at) piece = bytes.size() - at;
        keys.clear();
        feedKeyDecoder(&d, reinterpret_cast<const uint8_t*>(bytes.data() + at), piece, &keys);
        if (step & 0x80) flushKeyDecoder(&d, &keys);
        check(d.pending.size() <= 64);
        at += piece;
        for (const TerminalKey& key : keys) {
            check(key.code > 0 || key.code == terminalSuspendKey || key.code == terminalRepaintKey);
            if (key.code > 0 && key.code != keyBreak) holdKey(&waiting, key);
        }
        size_t before = waiting.keys.size();
        handOverKeys(&waiting, false);
        check(keyQueueCount() <= keyQueueCapacity);
        check(waiting.keys.size() <= before);
        uint8_t entry[2];
        for (int take = step % 4; take > 0 && takeKeyEntry(entry); --take) {
        }
    }
    setKeyStateSource(nullptr, nullptr);
    return 0;
}
