// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's keys: the bytes read from it in raw mode, cut into keys (terminfo's key
// sequences, the xterm-style CSI and SS3 forms with their modifier parameter, Alt as an Esc
// prefix, control bytes, UTF-8 text) and handed to the key events as the window's keys are.
// Terminals send no releases: every key is a press followed at once by its release. Text the
// terminal marks as pasted (bracketed paste) is typed as it stands: never Alt, never a key
// sequence, never Ctrl+C or Ctrl+Z.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/terminal_caps.h"

// One key read from the terminal: a runtime key code (input/key_codes.h) with the modifiers
// the terminal reported (eventShift/eventCtrl/eventAlt), or a key for the terminal itself:
// Ctrl+Z suspends, Ctrl+L draws the whole screen again.
enum : int32_t { terminalSuspendKey = -2, terminalRepaintKey = -3 };
struct TerminalKey {
    int32_t code;
    uint32_t modifiers;
    bool operator==(const TerminalKey&) const = default;
};

// Bytes read so far that do not make a whole key yet (an Esc that may start a sequence, the
// first bytes of a UTF-8 character).
struct KeyDecoder {
    std::string pending;
    bool pasting = false;    // between the terminal's paste start and paste end marks
    bool afterReturn = false;  // the last pasted byte was CR: a LF right after it is the same line end
    bool cutSequence = false;  // the rest of a cut or overlong sequence, if it comes, is dropped
    bool cutByWait = false;    // the cut was the wait's: only the next read is looked at for the rest
    bool utf8 = true;  // false: bytes above 127 are the 8-bit set's (eightBitCharacter)
    const std::vector<TerminalKeySequence>* sequences = nullptr;  // terminfo's, may be null
};

// Adds bytes and appends every key they complete to keys. Returns true when bytes are left
// waiting: the caller waits a little (lone Esc delay) for more, then calls flushKeyDecoder.
bool feedKeyDecoder(KeyDecoder* decoder, const uint8_t* bytes, size_t count, std::vector<TerminalKey>* keys);

// No more bytes came in time: a waiting Esc is the Esc key (or Alt with what follows it),
// a cut UTF-8 character is dropped, and so is a key sequence cut after its first parameter byte
// (with the rest of it should it come in the next read): no part of a sequence is typed.
// Pasted bytes left waiting are typed.
void flushKeyDecoder(KeyDecoder* decoder, std::vector<TerminalKey>* keys);

// How long a lone Esc waits for the rest of a sequence, in milliseconds: the ESCDELAY
// environment value as ncurses reads it (digits, 1 to 10000), else 100.
int escapeDelayMs(const char* escDelay);

// Press and release of the key through keyDownWithModifiers and keyUp (Ctrl+Z is not one).
void deliverTerminalKey(const TerminalKey& key);
