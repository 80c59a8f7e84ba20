// The calculator started with the terminal front end, for the end-to-end tests until the
// program's own start-up chooses the front end (heliox4 --terminal): the same start-up order,
// service-pass hooks and exit sequence, with the terminal in place of the window.
#include <cstdio>

#include "calculator/calculator_dialogue.h"
#include "console/text_page.h"
#include "input/key_events.h"
#include "printer/printer_page.h"
#include "runtime/end_signals.h"
#include "runtime/program_frame.h"
#include "runtime/rt_string.h"
#include "runtime/runtime_clock.h"
#include "terminal/terminal_front.h"
#if __has_include("program/end_prompt.h")
#include "program/end_prompt.h"
#endif

int main() {
    initPageTable();
    initStringStore();
    initRuntimeClock();
    resetKeyboard();
    setTextMode(80, 25, 16);
    initPrinter();
    setServicePassHooks(terminalServiceHooks(idlePrinterFlush, finalPrinterFlush));
#if __has_include("program/end_prompt.h")
    setEndOfProgramPrompt(promptForAnyKey);
#endif
    installEndSignals();  // before the front end, which chains its restore to them
    if (!openTerminalFrontEnd()) {
        std::fprintf(stderr, "heliox4: standard input and output are not a usable terminal\n");
        return 1;
    }
    startWorkerThreads(runCalculator);
    runTerminalKeyLoop();
}
