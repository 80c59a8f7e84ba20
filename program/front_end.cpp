// SPDX-License-Identifier: GPL-2.0-or-later
#include "program/front_end.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "display/frame_composer.h"
#include "input/key_events.h"

#ifdef __EMSCRIPTEN__
#include "web/web_front.h"
#include "web/web_printer.h"
#else
#include "console/glyph_tables.h"
#include "cups/cups_sink.h"
#include "display/window_loop.h"
#include "platform/process.h"
#include "display/x11_message_box.h"
#include "terminal/terminal_front.h"
#endif

namespace {

#ifdef __EMSCRIPTEN__
// In a web browser the page is the only front end.
// Its composer draws the blinking cursor, as the window's does: the passes go on while the
// program waits. Each new frame wakes the page, which otherwise sleeps. Its printed pages become
// PDF files to download.
constexpr FrontEnd web{prepareWebFrontEnd, composeWebFrame, syncLockKeys, nullptr, runWebFrontEnd, false, &webPageSink};
#else

// Boxes are our own X11 windows drawn with the VGA font; without a display the stderr line
// alone stands for them. The locale and the display-loss handler are set before any thread.
void prepareWindow() {
    prepareWindowSystem();
    installX11MessageBoxes(glyphs16);
}

// Should the window fail after all, its line names the terminal as the way out only when the
// terminal can be used: never an option that would fail as well.
void runWindow(int argc, char** argv) {
    setNoWindowAdvice(terminalFrontEndPossible() ? "heliox4 --terminal runs it in a terminal" : "");
    openWindow(argc, argv);
}

// The terminal is taken after the end signals are installed (its restore is chained to them)
// and is given back by the exit sequence before the last printer page goes out.
void runTerminal(int, char**) {
    if (!openTerminalFrontEnd()) {
        const std::string problem = terminalFrontEndProblem();
        std::fprintf(stderr, "heliox4: cannot run in this terminal: %s\n",
                     problem.empty() ? "its settings cannot be read" : problem.c_str());
        exitProcess(1);
    }
    runTerminalKeyLoop();
}

// The window's composer draws blinking text and cursor, so its passes go on while the program
// waits; the terminal blinks by itself and its turns send nothing while the page stays.
// Both print on the default CUPS destination.
constexpr FrontEnd window{prepareWindow, composeFrame, syncLockKeys, nullptr, runWindow, false, &cupsPageSink};
constexpr FrontEnd terminal{prepareTerminalSignals, presentTerminalTurn, nullptr, closeTerminalFrontEnd, runTerminal,
                            true, &cupsPageSink};
#endif

}  // namespace

#ifndef __EMSCRIPTEN__
std::string nowhereToRunMessage(const std::string& displayProblem, const std::string& terminalProblem) {
    std::string message = "heliox4: no window and no terminal to run in: " + displayProblem +
                          ", so run it where an X display with OpenGL is at hand or set DISPLAY to one "
                          "(ssh -X forwards one over SSH); and " + terminalProblem;
    // Every other reason of the terminal's names its own fix.
    if (terminalProblem == terminalNotATerminal)
        message += ", so start it from a terminal with neither of them redirected";
    return message + "\n";
}
#endif

FrontEndOption frontEndOption(int argc, char** argv) {
    FrontEndOption choice = FrontEndOption::automatic;
    for (int i = 1; argv && i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        if (std::strcmp(argv[i], "--terminal") == 0) choice = FrontEndOption::terminal;
        if (std::strcmp(argv[i], "--window") == 0) choice = FrontEndOption::window;
    }
    return choice;
}

#ifdef __EMSCRIPTEN__
const FrontEnd& chooseFrontEnd(int, char**) { return web; }
#else
const FrontEnd& chooseFrontEnd(int argc, char** argv) {
    switch (frontEndOption(argc, argv)) {
    case FrontEndOption::terminal: return terminal;
    case FrontEndOption::window: return window;
    case FrontEndOption::automatic: break;
    }
    const std::string problem = windowDisplayProblem(argc, argv);
    if (problem.empty()) return window;
    const std::string terminalProblem = terminalFrontEndProblem();
    if (!terminalProblem.empty()) {
        std::fputs(nowhereToRunMessage(problem, terminalProblem).c_str(), stderr);
        exitProcess(1);
    }
    std::fprintf(stderr, "heliox4: %s: running in this terminal\n", problem.c_str());
    return terminal;
}
#endif
