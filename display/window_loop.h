// The program window: one freeglut window with a double-buffered OpenGL context, opened by the
// display thread at the end of start-up, whose event loop then runs for the life of the
// process. A timer asks for a redraw about every 16 ms; the display callback shows the newest
// frame of the ring, keeps the window at 640 x 400 and carries out full-screen requests.
#pragma once

// Opens the window and runs freeglut's event loop. Exits the process with code 1 when the
// display mode cannot be had. When the loop returns (the window was closed) the display thread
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
