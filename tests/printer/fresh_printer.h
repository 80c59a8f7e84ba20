// SPDX-License-Identifier: GPL-2.0-or-later
// The printer state as a new process has it: no error pending, the 80 x 25 screen, no printer
// page yet, the printer line at column 1 of 80 and nothing printed.
#pragma once
#include "console/text_page.h"
#include "printer/printer_page.h"
#include "runtime/run_errors.h"

inline void startWithFreshPrinter() {
    pendingError.store(0);
    initPageTable();
    setTextMode(80, 25, 16);
    resetPrinterPage();
}
