// Numbered run-time errors, critical errors and alerts.
// A run-time error is recorded as pending and reported by the statement check through the
// error dialog; while one is pending, runtime operations called by statements do nothing.
// A critical error shows a system-modal box at once and ends the process with code 0.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

extern std::atomic<uint32_t> pendingError;  // number of the pending error, 0 for none
extern int32_t errorLine;                   // stored by the statement check before the dialog
extern int32_t errorIncludeLine;            // 0: no include file
extern const char* errorIncludeFile;
extern std::atomic<unsigned long> messageBoxOwner;  // program window's X id once it exists, else 0

// Raises error n. Critical numbers (11, 256, 257, 259-261, 270, 271, 502-518) never return.
// Otherwise the first error wins; n <= 0 becomes 5.
void raiseError(int32_t n);

// True while an error is pending: the guard every statement-level runtime operation starts with.
inline bool errorPending() { return pendingError.load(std::memory_order_relaxed) != 0; }

// The message of error n, or "Unprintable error".
const char* errorMessage(uint32_t n);

// Body and title of the dialog for the pending error, as shown to the user.
std::string errorDialogBody();
std::string errorDialogTitle();

// Shows the dialog for pendingError. Returns when the user chose to continue (error cleared);
// on No, or for errors 300-315, does not return.
void showErrorDialog();

// Diagnostic boxes titled "Alert"; the program goes on after them.
void alertText(const char* text);
void alertNumber(int32_t n);
