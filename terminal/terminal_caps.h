// SPDX-License-Identifier: GPL-2.0-or-later
// What a terminal can do, read from its terminfo entry (ncurses' libtinfo): cursor addressing,
// colours and attributes, the alternate screen, the keypad mode, and the sequences its keys
// send. Everything the terminal front end writes is made from these strings with tparm and
// tputs, so it works on any terminal terminfo describes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A key sequence of the terminfo entry and the runtime key code it stands for.
struct TerminalKeySequence {
    std::string bytes;
    int32_t code;
    uint32_t modifiers;  // eventShift/eventCtrl/eventAlt of input/key_events.h
};

struct TerminalCaps {
    std::string name;            // the terminfo entry's name
    int colours = 0;             // max_colors (0 or -1 without colour)
    bool autoRightMargin = false;
    bool eatNewlineGlitch = false;  // the last column's wrap is deferred: the bottom right cell is safe
    // Capability strings; empty when the terminal lacks one.
    std::string cursorAddress, cursorInvisible, cursorNormal, enterCaMode, exitCaMode;
    std::string keypadXmit, keypadLocal, clearScreen, exitAttributes, setForeground, setBackground;
    std::string enterBold, enterBlink;
    std::vector<TerminalKeySequence> keys;
};

// Reads the entry of the terminal type (nullptr: $TERM) for the terminal on fd (-1: none).
// False, with caps untouched, when there is no such entry or it cannot address the cursor.
bool loadTerminalCaps(const char* type, int fd, TerminalCaps* caps);

// Appends the expansion of a capability with up to two parameters, padding applied by tputs.
void appendCap(std::string& out, const std::string& cap);
void appendCap(std::string& out, const std::string& cap, int p1);
void appendCap(std::string& out, const std::string& cap, int p1, int p2);
