// SPDX-License-Identifier: GPL-2.0-or-later
// The front ends the program can be presented through: the freeglut window, or the terminal it
// was started from; built for a web browser, the page (web/). Start-up picks one with
// chooseFrontEnd and wires its steps in.
#pragma once
#include <string>

#include "printer/page_sink.h"

struct FrontEnd {
    void (*prepare)();                   // before the runtime tables; null: nothing to prepare
    void (*composeFrame)();              // service pass, every second pass while autoDisplay
    void (*syncLockKeys)();              // service pass, the other passes; null: skipped
    void (*beforeExit)();                // exit sequence, before the final printer flush; null: none
    void (*run)(int argc, char** argv);  // last step of start-up, on the first thread; never returns
    bool restWhileProgramWaits;          // ServicePassHooks: the service thread may rest
    const PageSink* pageSink;            // where printed pages go
};

// Where the program is shown: the window when an X display can be had, else the terminal it was
// started from when standard input and output are one (automatic); the terminal whatever the
// display ("--terminal"); the window whatever the terminal ("--window"). heliox4 refuses the two
// together before start-up; should both reach here, the last of the two
// options on the command line wins.
enum class FrontEndOption { automatic, terminal, window };
FrontEndOption frontEndOption(int argc, char** argv);

// With neither a display nor a terminal to run in: the line that names what is missing on each
// side and the fixes that apply there, never an option that would fail for the same reason.
std::string nowhereToRunMessage(const std::string& displayProblem, const std::string& terminalProblem);

// The front end this process runs with (in a web browser always the page). Automatic choice of the terminal says so in one line
// on stderr.
const FrontEnd& chooseFrontEnd(int argc, char** argv);
