// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/pending_report.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "console/text_output.h"
#include "printer/printer_page.h"
#include "runtime/runtime_clock.h"

// Reads the printer's state without its lock, as the flags of the thread model are read: a stale
// value is corrected on the next call.
EMSCRIPTEN_KEEPALIVE double heliox_report_pending() {
    if (printerPage == 0 || printerLineState.pageUsed != 1) return -1;
    // As the idle flush counts: the absolute difference, so a page goes out when midnight falls.
    return std::max(0.0, printerIdleSeconds - std::fabs(secondsOfDay(0.001) - lastPrinterWrite));
}

EMSCRIPTEN_KEEPALIVE void heliox_send_report() { sendPrinterPageNow(); }
