// SPDX-License-Identifier: GPL-2.0-or-later
#include "runtime/run_errors.h"

#include <cstdio>

#include "platform/message_box.h"
#include "platform/process.h"
#include "runtime/program_frame.h"
#include "runtime/thread_flags.h"

// Set by raiseError and cleared by showErrorDialog on Yes. A relaxed order is enough because the
// release store to pendingEvent that follows it publishes the number.
std::atomic<uint32_t> pendingError{0};
int32_t errorLine = 0;
int32_t errorIncludeLine = 0;
const char* errorIncludeFile = nullptr;
std::atomic<unsigned long> messageBoxOwner{0};

namespace {

struct ErrorText {
    uint32_t number;
    const char* message;
};

// Searched in order by errorMessage; a number with no entry, such as 11, reads "Unprintable
// error".
constexpr ErrorText errorMessages[] = {
    {1, "NEXT without FOR"}, {2, "Syntax error"}, {3, "RETURN without GOSUB"}, {4, "Out of DATA"},
    {5, "Illegal function call"}, {6, "Overflow"}, {7, "Out of memory"}, {8, "Label not defined"},
    {9, "Subscript out of range"}, {10, "Duplicate definition"}, {12, "Illegal in direct mode"},
    {13, "Type mismatch"}, {14, "Out of string space"}, {16, "String formula too complex"},
    {17, "Cannot continue"}, {18, "Function not defined"}, {19, "No RESUME"},
    {20, "RESUME without error"}, {24, "Device timeout"}, {25, "Device fault"},
    {26, "FOR without NEXT"}, {27, "Out of paper"}, {29, "WHILE without WEND"},
    {30, "WEND without WHILE"}, {33, "Duplicate label"}, {35, "Subprogram not defined"},
    {37, "Argument-count mismatch"}, {38, "Array not defined"}, {40, "Variable required"},
    {50, "FIELD overflow"}, {51, "Internal error"}, {52, "Bad file name or number"},
    {53, "File not found"}, {54, "Bad file mode"}, {55, "File already open"},
    {56, "FIELD statement active"}, {57, "Device I/O error"}, {58, "File already exists"},
    {59, "Bad record length"}, {61, "Disk full"}, {62, "Input past end of file"},
    {63, "Bad record number"}, {64, "Bad file name"}, {67, "Too many files"},
    {68, "Device unavailable"}, {69, "Communication-buffer overflow"}, {70, "Permission denied"},
    {71, "Disk not ready"}, {72, "Disk-media error"}, {73, "Feature unavailable"},
    {74, "Rename across disks"}, {75, "Path/File access error"}, {76, "Path not found"},
    {258, "Invalid handle"}, {300, "Memory region out of range"}, {301, "Invalid size"},
    {302, "Source memory region out of range"}, {303, "Destination memory region out of range"},
    {304, "Source and destination memory regions out of range"},
    {305, "Source memory has been freed"}, {306, "Destination memory has been freed"},
    {307, "Memory already freed"}, {308, "Memory has been freed"}, {309, "Memory not initialized"},
    {310, "Source memory not initialized"}, {311, "Destination memory not initialized"},
    {312, "Source and destination memory not initialized"},
    {313, "Source and destination memory have been freed"}, {314, "_ASSERT failed"},
    {315, "_ASSERT failed (check console for description)"},
};

// Errors 300-315 go through the normal dialog but are treated as fatal there: no "Continue?" and
// only an OK button before the process ends.
bool criticalInDialog(uint32_t n) { return n >= 300 && n <= 315; }

// Text and title of a critical error; false when n is not critical. Fixed storage only: a
// critical error is often the report of memory that could not be had.
bool criticalText(int32_t n, const char** text, char (&title)[32]) {
    // The default title is written before the switch, so every case that does not overwrite it is
    // titled "Critical Error".
    std::snprintf(title, sizeof title, "Critical Error");
    switch (n) {
    case criticalDivisionByZero: *text = "Division by zero"; return true;
    case criticalOutOfStackSpace: *text = "Out of stack space"; return true;
    case 257: *text = "Out of memory"; std::snprintf(title, sizeof title, "Critical Error #1"); return true;
    case 259: *text = "Cannot find dynamic library file"; return true;
    case 260:
    case 261: *text = "Sub/Function does not exist in dynamic library"; return true;
    case 270: *text = "_GL command called outside of SUB _GL's scope"; return true;
    case 271: *text = "END/SYSTEM called within SUB _GL's scope"; return true;
    default: break;
    }
    // The memory errors number their title from 500: 512 (the string heap) is shown as "Out of
    // memory" under "Critical Error #12".
    if (n >= 502 && n <= 518) {
        *text = "Out of memory";
        std::snprintf(title, sizeof title, "Critical Error #%d", static_cast<int>(n - 500));
        return true;
    }
    // On false, the title has already been written but text is left as it was; callers supply
    // their own text.
    return false;
}

}  // namespace

const char* errorMessage(uint32_t n) {
    for (const ErrorText& e : errorMessages)
        if (e.number == n) return e.message;
    return "Unprintable error";
}

void raiseCriticalError(int32_t n) {
    const char* text = nullptr;
    char title[32];
    // A number that is not critical keeps the "Critical Error" title and takes its message from
    // the table.
    if (!criticalText(n, &text, title)) text = errorMessage(static_cast<uint32_t>(n));
    showMessageBox(messageBoxOwner.load(), text, title, boxSystemModal);
    exitProcess(0);
}

void raiseError(int32_t n) {
    const char* text = nullptr;
    char title[32];
    // criticalText is used here only to classify n. Because raiseCriticalError never returns, the
    // lines below handle non-critical numbers only.
    if (criticalText(n, &text, title)) raiseCriticalError(n);
    // While an error is pending, later errors are dropped, so the dialog reports the first failure
    // of the statement.
    if (pendingError.load(std::memory_order_relaxed) != 0) return;  // the first error wins
    // Zero or negative numbers are mapped only after the pending check; raiseError(0) records 5,
    // "Illegal function call".
    if (n <= 0) n = errorIllegalFunctionCall;
    pendingError.store(static_cast<uint32_t>(n), std::memory_order_relaxed);
    // pendingError is stored before pendingEvent, so the program thread's acquire load in
    // afterStatement sees the number.
    pendingEvent.store(1, std::memory_order_release);
    callProgramWakers();  // a wait for a key must end so that the statement check reports it
}

void formatErrorDialog(ErrorDialogText* out) {
    uint32_t n = pendingError.load(std::memory_order_relaxed);
    bool inInclude = errorIncludeLine != 0;
    // With errorLine 40 and error 9, the body is "Line: 40 (in main module)", then "Subscript out
    // of range" and "Continue?", and the title is "Unhandled Error #9".
    std::snprintf(out->body, sizeof out->body, "Line: %u (in %s)\n%s%s",
                  static_cast<unsigned>(inInclude ? errorIncludeLine : errorLine),
                  inInclude && errorIncludeFile ? errorIncludeFile : "main module", errorMessage(n),
                  criticalInDialog(n) ? "" : "\nContinue?");
    std::snprintf(out->title, sizeof out->title, "%s%u", criticalInDialog(n) ? "Critical Error #" : "Unhandled Error #",
                  static_cast<unsigned>(n));
}

void showErrorDialog() {
    uint32_t n = pendingError.load(std::memory_order_relaxed);
    // Static: the program thread is the only one that shows the dialog, and its stack stays small.
    static ErrorDialogText text;
    formatErrorDialog(&text);
    if (criticalInDialog(n)) {
        showMessageBox(messageBoxOwner.load(), text.body, text.title, boxOk);
        // Exits with code 0 even for this fatal error.
        exitProcess(0);
    }
    int answer = showMessageBox(messageBoxOwner.load(), text.body, text.title, boxYesNo | boxSystemModal);
    // Clearing the number lets the errorPending guards run operations again.
    if (answer == answerYes) {
        pendingError.store(0, std::memory_order_relaxed);
        return;
    }
    // endRequested is set before the thread parks, since stopProgramThread never returns.
    endRequested.store(1, std::memory_order_release);
    stopProgramThread();
}

void alertNumber(int32_t n) {
    char text[100] = {};
    std::snprintf(text, sizeof text, "%d", n);
    alertText(text);
}

// Unlike the error boxes, an alert uses owner 0 and is not system-modal.
void alertText(const char* text) { showMessageBox(0, text, "Alert", boxOk); }
