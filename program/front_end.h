// The front ends the program can be presented through: what start-up needs of one to wire it
// in. Start-up picks one with chooseFrontEnd; today that is always the window.
#pragma once

struct FrontEnd {
    void (*prepare)();                       // before the runtime tables: how boxes are shown
    void (*composeFrame)();                  // service pass, every second pass while autoDisplay
    void (*syncLockKeys)();                  // service pass, the other passes; null: skipped
    void (*run)(int argc, char** argv);      // last step of start-up, on the first thread; never returns
};

// The freeglut window with OpenGL presentation and X11 message boxes.
const FrontEnd& windowFrontEnd();

// The front end this process runs with. The one place where a terminal front end is to be
// chosen instead of the window.
const FrontEnd& chooseFrontEnd(int argc, char** argv);
