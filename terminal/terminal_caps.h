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
    std::string enterBold, enterBlink, audibleBell;
    // Bracketed paste on and off: the entry's BE and BD, else xterm's mode 2004 on terminals
    // that speak xterm's mouse protocol (kmous); empty on the others (consoles, VTs).
    std::string pasteOn, pasteOff;
    std::vector<TerminalKeySequence> keys;
};

// Reads the entry of the terminal type (nullptr: $TERM) for the terminal on fd (-1: none).
// False, with caps untouched, when there is no such entry or it cannot address the cursor.
bool loadTerminalCaps(const char* type, int fd, TerminalCaps* caps);

// Why the terminal type (nullptr: $TERM) cannot be used, as one line for the user: what is
// wrong and how to mend it (install ncurses-term, or TERM=xterm-256color). Empty when it can.
std::string terminalTypeProblem(const char* type);

// Appends the expansion of a capability with up to two parameters, padding applied by tputs.
void appendCap(std::string& out, const std::string& cap);
void appendCap(std::string& out, const std::string& cap, int p1);
void appendCap(std::string& out, const std::string& cap, int p1, int p2);
