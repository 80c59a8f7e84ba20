#include "display/program_start.h"

#include <unistd.h>

#include "console/glyph_tables.h"
#include "console/text_page.h"
#include "display/frame_composer.h"
#include "display/window_loop.h"
#include "input/key_events.h"
#include "platform/process.h"
#include "platform/x11_message_box.h"
#include "printer/printer_page.h"
#include "runtime/end_signals.h"
#include "runtime/program_frame.h"
#include "runtime/rt_string.h"
#include "runtime/runtime_clock.h"

namespace {
std::string commandLine;
}

std::string joinCommandLine(int argc, char** argv) {
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) joined += ' ';
        joined += argv[i];
    }
    return joined;
}

const std::string& programCommandLine() { return commandLine; }

void startProgram(int argc, char** argv, void (*program)()) {
    // Boxes are our own X11 windows drawn with the VGA font; without a display the stderr
    // line alone stands for them.
    installX11MessageBoxes(glyphs16);

    initPageTable();
    initStringStore();

    // A program started from elsewhere still runs in its own folder. Should the change fail it
    // runs where it was started, which nothing the calculator does depends on.
    const std::string folder = executableFolder();
    if (!folder.empty()) [[maybe_unused]] const int changed = chdir(folder.c_str());
    commandLine = joinCommandLine(argc, argv);
    initRuntimeClock();
    resetKeyboard();

    // The default palette and the built-in fonts are constant tables; the screen is made from them.
    setTextMode(80, 25, 16);

    initPrinter();
    setServicePassHooks({idlePrinterFlush, composeFrame, syncLockKeys, finalPrinterFlush});
    installEndSignals();
    startWorkerThreads(program);
    openWindow(argc, argv);
}
