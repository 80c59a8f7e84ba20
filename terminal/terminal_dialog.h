// SPDX-License-Identifier: GPL-2.0-or-later
// The message boxes in the terminal: a run-time error's box drawn as a framed box over the page,
// with the same title, text and buttons as the window's, answered with the same keys: Enter or
// Space the focused button (at first OK or Yes), Y and N, Esc (No, or OK), Tab and the arrows
// move the focus.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/terminal_keys.h"

// Where a box goes on a page of width x height cells, and its cells (character, attribute), which
// cover the page's in that rectangle. Focus is the index of the focused button.
struct BoxPicture {
    int left, top, width, height;
    std::vector<uint8_t> cells;  // width x height x 2 bytes
};
BoxPicture layoutTerminalBox(const char* text, const char* title, uint32_t style, int focus, int pageWidth,
                             int pageHeight);

// The answer a key gives a box with buttonCount buttons: answerOk/Yes/No, or 0 when the key only
// moves the focus (to *focus) or does nothing.
int boxAnswerForKey(const TerminalKey& key, int buttonCount, int* focus);

// The message-box handler of the terminal (platform/message_box.h): draws the box through the
// front end and waits for its answer; answers No (or OK) when the process goes down meanwhile.
int showTerminalMessageBox(unsigned long owner, const char* text, const char* title, uint32_t style);

// Wakes a box that waits for its answer so that it sees the process going down (an exit waker).
void wakeTerminalBoxes();

// The box on show, for the presenter: copies it over the page cells; false when there is none.
bool overlayTerminalBox(uint8_t* cells, int pageWidth, int pageHeight);

// Offers a key read from the terminal to the box on show. False: no box, the key goes on.
bool offerKeyToTerminalBox(const TerminalKey& key);

// Set by the front end: shows the current picture at once (a box appears without waiting for
// the next composition turn), and restores the terminal after an OK box (a critical error
// ends the process right after it).
extern void (*terminalBoxRedraw)();
extern void (*terminalBoxLeaveScreen)(const char* title, const char* text);
