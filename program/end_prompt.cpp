// SPDX-License-Identifier: GPL-2.0-or-later
#include "program/end_prompt.h"

#include <chrono>
#include <thread>

#include "console/text_output.h"
#include "console/text_page.h"
#include "input/key_queue.h"
#include "runtime/program_frame.h"
#include "runtime/rt_string.h"
#include "runtime/run_errors.h"
#include "runtime/thread_flags.h"

namespace {
constexpr char pressAnyKey[] = "Press any key to continue";
}

void promptForAnyKey() {
    targetPage = shownPage;
    TextPage* page = target();
    int32_t lastRow = pageRows(page);
    setPrintWindow(lastRow, lastRow, true);
    printText(emptyString(), true);  // the one-row window scrolls: the last row is blanked
    uint32_t level = temporaryLevel();
    printText(stringFromLiteral(pressAnyKey, sizeof pressAnyKey - 1), false);
    releaseTemporaries(level, 0);
    // Keys typed before the message do not end the program: only a fresh key does.
    for (;;) {
        RtString* key = pollKey();
        bool none = key->length == 0;
        releaseTemporaries(level, 0);
        if (none) break;
        std::this_thread::yield();
    }
    autoDisplay.store(1, std::memory_order_release);
    // Sleeps until a key comes or the process goes down (the exit wakes it), rather than
    // looking every 100 ms: the key is taken as soon as it is there.
    for (;;) {
        if (exitAcknowledged.load(std::memory_order_acquire)) stopProgramThread();
        RtString* key = pollKey();
        bool none = key->length == 0;
        releaseTemporaries(level, 0);
        if (!none) break;
        if (errorPending()) {
            // pollKey stays empty while an error is pending: the 100 ms look is all there is.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } else {
            waitForKeyEntry();
        }
    }
}
