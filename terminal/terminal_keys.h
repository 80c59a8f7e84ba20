// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's keys: the bytes read from it in raw mode, cut into keys (terminfo's key
// sequences, the xterm-style CSI and SS3 forms with their modifier parameter, Alt as an Esc
// prefix, control bytes, UTF-8 text) and handed to the key events as the window's keys are.
// Terminals send no releases: every key is a press followed at once by its release.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/terminal_caps.h"

// One key read from the terminal: a runtime key code (input/key_codes.h) with the modifiers
// the terminal reported (eventShift/eventCtrl/eventAlt), or Ctrl+Z, which suspends.
enum : int32_t { terminalSuspendKey = -2 };
struct TerminalKey {
    int32_t code;
    uint32_t modifiers;
    bool operator==(const TerminalKey&) const = default;
};

// Bytes read so far that do not make a whole key yet (an Esc that may start a sequence, the
// first bytes of a UTF-8 character).
struct KeyDecoder {
    std::string pending;
    bool utf8 = true;                           // false: bytes above 127 are Latin-1
    const std::vector<TerminalKeySequence>* sequences = nullptr;  // terminfo's, may be null
};

// Adds bytes and appends every key they complete to keys. Returns true when bytes are left
// waiting: the caller waits a little (lone Esc delay) for more, then calls flushKeyDecoder.
bool feedKeyDecoder(KeyDecoder* decoder, const uint8_t* bytes, size_t count, std::vector<TerminalKey>* keys);

// No more bytes came in time: a waiting Esc is the Esc key (or Alt with what follows it),
// a cut UTF-8 character is dropped.
void flushKeyDecoder(KeyDecoder* decoder, std::vector<TerminalKey>* keys);

// Press and release of the key through keyDownWithModifiers and keyUp (Ctrl+Z is not one).
void deliverTerminalKey(const TerminalKey& key);
