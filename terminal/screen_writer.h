// SPDX-License-Identifier: GPL-2.0-or-later
// The shown page as terminal cells: what the terminal shows is kept in a shadow copy, and each
// turn only the cells that differ from it are sent (cursor addressing, colours and blink from
// terminfo, characters as UTF-8 or ASCII), then the cursor is put at its place or hidden.
// Like the window's composer, a torn read of the page is simply corrected on the next turn.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/terminal_caps.h"

// One picture to show: cells of two bytes (code-page-437 character, attribute) row by row,
// the cursor's 0-based cell, and the terminal's size (the page sits at its top left).
struct ScreenPicture {
    const uint8_t* cells;
    int width, height;
    int cursorX, cursorY;
    bool cursorShown;
    int terminalColumns, terminalRows;
};

// What the terminal shows now, as far as we have told it.
enum : uint32_t { unsentCell = 0x10000 };
struct ScreenShadow {
    std::vector<uint32_t> cells;  // character | attribute << 8; unsentCell: not drawn yet
    bool valid = false;
    int width = 0, height = 0;
    int cursorX = -1, cursorY = -1;  // where the terminal's cursor stands, -1: not known
    int attribute = -1;              // the attribute the terminal draws with, -1: not known
    int cursorVisible = -1;          // 1 shown, 0 hidden, -1 not known
};

// Makes the next turn redraw every cell (after a resize, a resume, a stray write).
void invalidateShadow(ScreenShadow* shadow);

// Appends to out what brings the terminal from shadow to picture, and updates shadow.
void writeScreenChanges(ScreenShadow* shadow, const TerminalCaps& caps, bool utf8, const ScreenPicture& picture,
                        std::string* out);

// Appends the terminal colour sequences of a cell attribute (foreground 0-15, background 0-7,
// blink) after resetting the attributes: bright foregrounds by colour 8-15 on terminals with 16
// colours or more, by bold on 8-colour terminals.
void appendAttribute(std::string& out, const TerminalCaps& caps, uint8_t attribute);
