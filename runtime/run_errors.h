// SPDX-License-Identifier: GPL-2.0-or-later
// Numbered run-time errors, critical errors and alerts.
// A run-time error is recorded as pending and reported by the statement check through the
// error dialog; while one is pending, runtime operations called by statements do nothing.
// A critical error shows a system-modal box at once and ends the process with code 0.
#pragma once
#include <atomic>
#include <cstdint>

// The error numbers this system raises, each named once. The run-time errors go to the dialog;
// the critical ones end the process ("Critical Error", or "Critical Error #" and n - 500 for
// the memory errors 502-518).
enum RunError : int32_t {
    errorReturnWithoutGosub = 3,
    errorIllegalFunctionCall = 5,
    errorOutOfMemory = 7,            // a print that cannot have its printer page
    errorSubscriptOutOfRange = 9,
    errorTypeMismatch = 13,
    errorInvalidHandle = 258,        // a page handle that names no page
    criticalDivisionByZero = 11,     // the arithmetic trap
    criticalOutOfStackSpace = 256,   // the subroutine return stack cannot grow
    criticalPageTable = 502,         // a block of page records or a screen page's cells
    criticalPageFreeList = 503,      // the list of released page indexes
    criticalVariableArena = 504,     // a block of the variable arena
    criticalDescriptorStack = 508,   // string descriptors and their reuse stack
    criticalHeapSlots = 510,         // the string heap's slot list
    criticalTempSlots = 511,         // the list of temporary strings
    criticalStringHeap = 512,        // the string heap itself, or a string too long to hold
    criticalLineInputSnapshot = 516, // line input's copy of the page
    criticalLineInputRedraw = 517,   // line input's redraw page
};

extern std::atomic<uint32_t> pendingError;  // number of the pending error, 0 for none
extern int32_t errorLine;                   // stored by the statement check before the dialog
extern int32_t errorIncludeLine;            // 0: no include file
extern const char* errorIncludeFile;
extern std::atomic<unsigned long> messageBoxOwner;  // program window's X id once it exists, else 0

// Raises error n. Critical numbers (11, 256, 257, 259-261, 270, 271, 502-518) go to
// raiseCriticalError and never return. Otherwise the first error wins; n <= 0 becomes 5.
void raiseError(int32_t n);

// The one way to fail hard: the critical error's system-modal box, then the end of the process
// with code 0. A number that is not critical is shown under "Critical Error" with its message.
[[noreturn]] void raiseCriticalError(int32_t n);

// True while an error is pending: the guard every statement-level runtime operation starts with.
inline bool errorPending() { return pendingError.load(std::memory_order_relaxed) != 0; }

// The message of error n, or "Unprintable error".
const char* errorMessage(uint32_t n);

// Body and title of the dialog for the pending error, as shown to the user. Built in fixed
// storage: the dialog needs no memory it could fail to get. A body longer than the buffer
// (only a very long include-file name could make one) is cut.
struct ErrorDialogText {
    char body[1024];
    char title[32];
};
void formatErrorDialog(ErrorDialogText* text);

// Shows the dialog for pendingError. Returns when the user chose to continue (error cleared);
// on No, or for errors 300-315, does not return.
void showErrorDialog();

// Diagnostic boxes titled "Alert"; the program goes on after them.
void alertText(const char* text);
void alertNumber(int32_t n);
