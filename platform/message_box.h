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
