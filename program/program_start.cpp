// SPDX-License-Identifier: GPL-2.0-or-later
#include "program/program_start.h"

#include <unistd.h>

#include "console/text_page.h"
#include "input/key_events.h"
#include "input/key_queue.h"
#include "platform/process.h"
#include "printer/page_sender.h"
#include "printer/printer_page.h"
#include "program/end_prompt.h"
#include "program/front_end.h"
#include "runtime/end_signals.h"
#include "runtime/program_frame.h"
#include "runtime/rt_string.h"
#include "runtime/runtime_clock.h"
#include "runtime/thread_flags.h"

namespace {
const FrontEnd* frontEnd = nullptr;

// The last step of the exit sequence: the front end gives back what it took (a terminal's
// settings), then the printer page still waiting goes out.
void finalStep() {
    if (frontEnd->beforeExit) frontEnd->beforeExit();
    finalPrinterFlush();
}
}  // namespace

void startProgram(int argc, char** argv, void (*program)()) {
    frontEnd = &chooseFrontEnd(argc, argv);
    if (frontEnd->prepare) frontEnd->prepare();

    initPageTable();
    initStringStore();

    // A program started from elsewhere still runs in its own folder. Should the change fail it
    // runs where it was started, which nothing the calculator does depends on.
    const std::string folder = executableFolder();
    if (!folder.empty()) [[maybe_unused]] const int changed = chdir(folder.c_str());
    initRuntimeClock();
    resetKeyboard();

    // The default palette and the built-in fonts are constant tables; the screen is made from them.
    setTextMode(80, 25, 16);

    setPageSink(frontEnd->pageSink);
    initPrinter();
    setServicePassHooks({idlePrinterFlush, frontEnd->composeFrame, frontEnd->syncLockKeys, finalStep,
                         frontEnd->restWhileProgramWaits});
    setEndOfProgramPrompt(promptForAnyKey);
    addProgramWaker(wakeKeyWaiters);  // waits for a key sleep until a key, an error or the exit
    installEndSignals();
    startWorkerThreads(program);
    frontEnd->run(argc, argv);
    // A front end's loop never gives the thread back; should one do so, the close is a user's.
    for (;;) pause();
}
