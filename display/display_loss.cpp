// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/process.h"

namespace {

// Stored with release and read with acquire, so an Xlib thread that fails sees the action set by
// installDisplayLossHandler.
std::atomic<void (*)()> endActionSet{nullptr};
// Only the thread that moves this from 0 writes the line; later losses on other connections go
// straight to leaveThread.
std::atomic<int> lossesSeen{0};

// exitProcess(1) is reached only when no end action is set or the action returned.
[[noreturn]] void leaveThread() {
    if (void (*action)() = endActionSet.load(std::memory_order_acquire)) action();
    exitProcess(1);  // no program to end yet (or the action came back): nothing is left to send
}

// Never returns to Xlib, since leaveThread does not return.
int onIoError(Display* display) {
    if (lossesSeen.fetch_add(1, std::memory_order_acq_rel) == 0) {
        char line[256];
        const char* text = displayLossLine(display ? DisplayString(display) : nullptr, line, sizeof line);
        // One write, so that nothing can come between its parts.
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, std::char_traits<char>::length(text));
    }
    leaveThread();
}

#ifdef HELIOX_HAVE_IO_ERROR_EXIT_HANDLER
// Adapts the per-connection exit handler's signature to onIoError.
void onIoErrorExit(Display* display, void*) { onIoError(display); }
#endif

}  // namespace

// A null or empty name prints as (unknown); snprintf truncates the line to size bytes.
const char* displayLossLine(const char* name, char* buffer, int size) {
    std::snprintf(buffer, size_t(size), "heliox4: lost the connection to the display %s\n",
                  name && *name ? name : "(unknown)");
    return buffer;
}

void installDisplayLossHandler(void (*endAction)()) {
    endActionSet.store(endAction, std::memory_order_release);
    // The I/O error handler is process-wide, so it covers every connection the process opens.
    XSetIOErrorHandler(onIoError);
}

void guardDisplayConnection(_XDisplay* display) {
#ifdef HELIOX_HAVE_IO_ERROR_EXIT_HANDLER
    // Per-connection exit handler; a null display is skipped.
    if (display) XSetIOErrorExitHandler(display, onIoErrorExit, nullptr);
#else
    (void)display;
#endif
}
