// SPDX-License-Identifier: GPL-2.0-or-later
// Modal message boxes, standing in for the Windows MessageBoxA call.
// Every box writes one line "TITLE: TEXT" to stderr; a handler (the X11 window of the
// display layer, or a test's answering function) then gives the user's answer.
#pragma once
#include <cstdint>

// Style flags and answers, with the Windows values the callers are written against.
enum : uint32_t { boxOk = 0x0, boxYesNo = 0x4, boxSystemModal = 0x1000 };
enum : int { answerOk = 1, answerYes = 6, answerNo = 7 };

// owner: the X window id of the program window, 0 for none.
using MessageBoxHandler = int (*)(unsigned long owner, const char* text, const char* title, uint32_t style);

// Shows a box and blocks the calling thread until it is answered. Without a handler
// (no X display) OK is assumed and a Yes/No box answers No.
int showMessageBox(unsigned long owner, const char* text, const char* title, uint32_t style);

// Installs the function that shows boxes; nullptr goes back to the stderr line alone.
void setMessageBoxHandler(MessageBoxHandler handler);

// How every box is answered, whoever draws it. A Yes/No box has the buttons Yes and No, any
// other style OK alone; the first button has the focus at first.
int boxButtonCount(uint32_t style);
// The answer and the label of button 0 or 1 of a box of the style.
int boxButtonAnswer(uint32_t style, int button);
const char* boxButtonLabel(uint32_t style, int button);
// The answer of a box closed without a choice (Esc, the window's close button, no handler, the
// process going down): No for a Yes/No box, else OK.
int boxDismissAnswer(uint32_t style);

// What a key does to a box: Enter or Space answers with the focused button, Esc dismisses, Y and
// N answer a Yes/No box, Tab and the arrows move the focus to the other button.
enum class BoxKey { confirm, dismiss, yes, no, nextButton, other };
// The answer the key gives (answerOk, answerYes or answerNo), or 0 when it only moves the focus
// (*focus, a button index) or does nothing.
int answerForBoxKey(BoxKey key, uint32_t style, int* focus);
