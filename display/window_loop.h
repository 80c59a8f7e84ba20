// SPDX-License-Identifier: GPL-2.0-or-later
// The program window: one freeglut window with a double-buffered OpenGL context, opened by the
// display thread at the end of start-up, whose event loop then runs for the life of the
// process. A timer looks about every 16 ms and asks for a redraw only when there is something new
// to show (a newer frame, a reshape, a full-screen request); freeglut asks for one when the
// window's contents were lost. The display callback shows the newest frame of the ring, keeps
// the window at 640 x 400 and carries out full-screen requests. At rest nothing is drawn.
#pragma once
#include <string>

// Before anything opens an X connection (start-up, before the threads): the locale's character
// type for the X input method (numbers stay C) and the handler that ends the program with code 1
// and one line on stderr when the connection to the display is lost, and the X server's keyboard
// as the key events' key-state source. openWindow calls it too.
void prepareWindowSystem();

// Why no window could be had on the display the command line ("-display NAME") or DISPLAY
// names: no display named, no X server answering, no OpenGL there. Empty when it looks usable.
// Opens and closes one connection of its own; exits nothing.
std::string windowDisplayProblem(int argc, char** argv);

// What the line that says no window can be had adds as the way to run without one (start-up
// gives the terminal's option when the terminal can be used); empty: nothing.
void setNoWindowAdvice(const std::string& advice);

// Opens the window and runs freeglut's event loop. With no usable display (none named, no server,
// no OpenGL, no such display mode) writes one line on stderr and exits with code 1. When the loop returns (the window was closed) the display thread
// waits for the exit sequence, which ends the process: this call never returns.
[[noreturn]] void openWindow(int argc, char** argv);

// Alt+Enter: the next step of the ring windowed -> stretched -> stretched smooth -> keeping the
// aspect -> keeping the aspect smooth -> windowed. The display callback carries out the mode.
void cycleFullScreen();

// What the full-screen cycle works on (display thread).
struct FullScreenState {
    int fullScreenMode;     // 0 windowed; 1 stretched; 2 keeping the aspect
    int fullScreenRequest;  // the mode asked for, -1 for none
    int smoothScaling;
};
FullScreenState fullScreenState();
void setFullScreenState(const FullScreenState& state);  // tests
