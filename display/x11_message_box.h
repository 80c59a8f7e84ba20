// SPDX-License-Identifier: GPL-2.0-or-later
// Message boxes as small modal X11 windows of our own: each box opens its own Xlib connection,
// is transient for the program window, shows the title in its title bar and the text and the
// buttons (OK, or Yes and No) in the VGA font, and blocks only the calling thread.
#pragma once
#include <cstdint>

// Where the parts of a box go, in pixels of the box window.
struct BoxButton {
    int x, y, width, height;
    int answer;          // answerOk, answerYes or answerNo
    const char* label;
};
struct MessageBoxLayout {
    int width, height;
    int textX, textY;    // top left of the first text line; lines are 16 pixels apart
    int lineCount;
    int buttonCount;     // 1 (OK) or 2 (Yes, No)
    BoxButton buttons[2];
};
MessageBoxLayout layoutMessageBox(const char* text, uint32_t style);

// Installs the X11 boxes as the message-box handler when an X display can be opened; glyphs16
// is the 8 x 16 font, 256 glyphs of 128 bytes, a non-zero byte a set pixel. False (and nothing
// installed) without a display.
bool installX11MessageBoxes(const uint8_t* glyphs16);

// Shows one box and waits for the answer: Enter, Space or a click on a button answers it
// (Enter the focused button, at first the default: OK or Yes); Y and N answer Yes and No; Esc
// or the window's close button answer No (OK for an OK box); Tab and the arrows move the focus.
int showX11MessageBox(unsigned long owner, const char* text, const char* title, uint32_t style);
