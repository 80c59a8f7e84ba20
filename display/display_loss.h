// SPDX-License-Identifier: GPL-2.0-or-later
// Losing the X server. Xlib's own answer to a broken connection is exit() from whichever thread
// noticed, which runs static destructors under threads still at work and skips the unsent
// printer page. Here the first broken connection (the window's, the key watcher's, a message
// box's or the key-state one) writes one line on stderr and hands over to the program's end;
// the thread that noticed never goes back into Xlib.
#pragma once

struct _XDisplay;

// Installs the handler for every Xlib connection of the process (again: no effect). endAction is
// called on the thread that noticed, after the line; it must not return (it leaves the thread
// to the program's end, code 1). Without one the process ends at once with code 1.
void installDisplayLossHandler(void (*endAction)());

// Also routes the connection's exit path through the handler, where libX11 has one (1.7 on).
void guardDisplayConnection(_XDisplay* display);

// The line written when the connection to the display named name is lost.
const char* displayLossLine(const char* name, char* buffer, int size);
