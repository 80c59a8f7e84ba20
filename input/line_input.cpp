// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/line_input.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "console/text_output.h"
#include "console/text_page.h"
#include "input/key_queue.h"
#include "runtime/rt_string.h"
#include "runtime/run_errors.h"
#include "runtime/thread_flags.h"

uint32_t inputTypes[inputSlotCapacity + 1];
void* inputTargets[inputSlotCapacity + 1];

namespace {

int keyWaitMs = 10;

// Everything one call keeps, from entry to Enter.
struct LineInputCall {
    int32_t count;
    bool wholeLine;
    int32_t realPage;          // the target page at entry
    int32_t snapshotPage;      // the target page as it was at entry
    int32_t redrawPage;        // where a shortened line is drawn before it is copied back
    int16_t entryColumn, entryRow;
    uint8_t entryPendingWrap;
    uint8_t entryCursorShown;
    int32_t entrySourcePage;
    int32_t entryAutoDisplay;
    uint32_t tempLevel;
    RtString* scratch;         // one byte, for echoing
    uint8_t line[maxLineLength + 1];
    int32_t length;
    int tabSpaces;             // Tab spaces still to insert
};

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void echo(LineInputCall& call, uint8_t c) {
    call.scratch->text[0] = c;
    printText(call.scratch, false);
}

void clearVariables(int32_t count) {
    for (int32_t slot = 1; slot <= count; ++slot) {
        uint32_t type = inputTypes[slot];
        void* target = inputTargets[slot];
        if (!target) continue;
        if (type & typeString) {
            RtString* s = static_cast<RtString*>(target);
            if (s->isFixedLength)
                std::memset(s->text, ' ', static_cast<size_t>(s->length));
            else
                assignString(s, stringFromLiteral("", 0));
        } else if (!(type & typeNoStore)) {
            std::memset(target, 0, static_cast<size_t>(numericTypeBytes(type)));
        }
    }
}

bool storeStringField(const uint8_t* field, int32_t length, RtString* target) {
    if (!target) return true;
    if (target->isFixedLength && length > target->length) return false;
    assignString(target, stringFromLiteral(field, length));
    return true;
}

// The screen shows the entry state plus the typed line, scrolling included: the line is
// written again from the entry snapshot onto the redraw page, which then replaces the cells.
void redrawLine(LineInputCall& call) {
    copyPageCells(call.snapshotPage, call.redrawPage);
    targetPage = call.redrawPage;
    TextPage* redraw = pageRecord(call.redrawPage);
    pageStore(redraw->cursorColumn, call.entryColumn);
    pageStore(redraw->cursorRow, call.entryRow);
    pageStore(redraw->pendingWrap, call.entryPendingWrap);
    for (int32_t i = 0; i < call.length; ++i) echo(call, call.line[i]);
    targetPage = call.realPage;
    copyPageCells(call.redrawPage, call.realPage);
    TextPage* real = pageRecord(call.realPage);
    redraw = pageRecord(call.redrawPage);
    pageStore(real->cursorColumn, redraw->cursorColumn);
    pageStore(real->cursorRow, redraw->cursorRow);
    // The held line break goes along with the cursor: a line that ends in the last column keeps
    // its break, so the next character starts the next row instead of overwriting the last one.
    pageStore(real->pendingWrap, redraw->pendingWrap);
}

// Refusal and Backspace: the last character goes, the line is drawn again and checked again.
void takeBackLastCharacter(LineInputCall& call) {
    if (call.length == 0) return;
    --call.length;
    redrawLine(call);
    checkTypedLine(call.line, call.length, call.count, call.wholeLine);
}

void finish(LineInputCall& call, bool newlineAfter) {
    if (newlineAfter) printText(emptyString(), true);
    freeString(call.scratch);
    pageStore(pageRecord(call.realPage)->cursorShown, call.entryCursorShown);
    freePage(call.snapshotPage);
    freePage(call.redrawPage);
    if (call.entryAutoDisplay == 0) {
        // Let the composer show the finished line once, then leave the display off again.
        // Without a composer (no service thread) nobody would answer: put it back ourselves.
        autoDisplay.store(-1, std::memory_order_release);
        while (autoDisplay.load(std::memory_order_acquire) != 0) {
            if (!serviceThreadStarted.load(std::memory_order_acquire) || exitAcknowledged.load(std::memory_order_acquire)) {
                autoDisplay.store(0, std::memory_order_release);
                break;
            }
            sleepMs(1);
        }
    }
    sourcePage = call.entrySourcePage;
}

enum class KeyWait { key, exit, error };

// Waits for a one-byte key; extended keys and empty polls are passed over.
KeyWait waitForKey(LineInputCall& call, uint8_t* key) {
    if (call.tabSpaces > 0) {
        --call.tabSpaces;
        *key = ' ';
        return KeyWait::key;
    }
    // A key that already waits (typed ahead, pasted) is polled at once, so waiting keys go in
    // as fast as they are taken. Otherwise the poll comes after a 10 ms pause; while no key is
    // there the thread sleeps until one comes (or an error, or the exit) rather than looking
    // every 10 ms, and polls at once when woken.
    bool woken = false;
    for (;;) {
        if (!woken && keyQueueCount() == 0) sleepMs(keyWaitMs);
        RtString* polled = pollKey();
        bool single = polled->length == 1;
        if (single) *key = polled->text[0];
        releaseTemporaries(call.tempLevel, 0);
        if (exitAcknowledged.load(std::memory_order_acquire)) return KeyWait::exit;
        if (single) return KeyWait::key;
        // A run-time error raised while we wait would keep pollKey empty for good: end the
        // input so the statement check can report it.
        if (errorPending()) return KeyWait::error;
        woken = polled->length == 0;
        if (woken) waitForKeyEntry();
    }
}

}  // namespace

void setLineInputKeyWait(int ms) { keyWaitMs = ms < 0 ? 10 : ms; }

bool checkTypedLine(const uint8_t* line, int32_t length, int32_t count, bool wholeLine) {
    uint8_t field[maxLineLength + 1];
    int32_t fieldLength = 0;
    int32_t fieldNumber = 1;
    int quote = 0;  // 0 none, 1 inside quotes, 2 after the closing quote
    bool atFieldStart = true;
    if (length > maxLineLength) return false;
    for (int32_t i = 0; i < length; ++i) {
        uint8_t c = line[i];
        if (!wholeLine && c == ',' && quote != 1) {
            if (++fieldNumber > count) return false;  // too many fields
            quote = 0;
            fieldLength = 0;
            atFieldStart = true;
            continue;
        }
        if (!wholeLine && c == '"' && atFieldStart) {
            quote = 1;
            atFieldStart = false;
            continue;
        }
        if (!wholeLine && c == '"' && quote == 1) {
            quote = 2;
            continue;
        }
        if (quote == 2) return false;  // only a comma may follow a closing quote
        field[fieldLength++] = c;
        atFieldStart = false;
    }
    if (fieldNumber < 1 || fieldNumber > inputSlotCapacity) return false;
    uint32_t type = inputTypes[fieldNumber];
    void* target = inputTargets[fieldNumber];
    if (type & typeString) return storeStringField(field, fieldLength, static_cast<RtString*>(target));
    uint8_t discard[32];
    return storeNumericField(field, fieldLength, type, target ? target : discard);
}

void lineInput(int32_t count, bool newlineAfter) {
    if (errorPending()) return;
    if (count < 1 || count > inputSlotCapacity) {
        raiseError(errorIllegalFunctionCall);
        return;
    }
    LineInputCall call{};
    call.count = count;
    call.entryAutoDisplay = autoDisplay.exchange(1, std::memory_order_acq_rel);
    call.entrySourcePage = sourcePage;
    sourcePage = targetPage;
    call.realPage = targetPage;
    call.snapshotPage = duplicatePage(call.realPage);
    if (call.snapshotPage > 0) call.redrawPage = duplicatePage(call.realPage);
    if (call.snapshotPage <= 0 || call.redrawPage <= 0) {
        // A target that cannot be copied at all has raised its own error: leave it to the check.
        if (errorPending()) {
            if (call.snapshotPage > 0) freePage(call.snapshotPage);
            sourcePage = call.entrySourcePage;
            autoDisplay.store(call.entryAutoDisplay, std::memory_order_release);
            return;
        }
        raiseError(call.snapshotPage <= 0 ? criticalLineInputSnapshot : criticalLineInputRedraw);
    }
    TextPage* real = pageRecord(call.realPage);
    call.entryColumn = real->cursorColumn;
    call.entryRow = real->cursorRow;
    call.entryPendingWrap = real->pendingWrap;
    call.tempLevel = temporaryLevel();
    if ((inputTypes[1] & typeString) && (inputTypes[1] & typeWholeLine)) {
        inputTypes[1] = wholeLineTypeWord;
        call.wholeLine = true;
    }
    call.entryCursorShown = real->cursorShown;
    pageStore(real->cursorShown, 1);
    call.scratch = newString(1, false);
    clearVariables(count);
    checkTypedLine(call.line, 0, count, call.wholeLine);

    for (;;) {
        uint8_t key = 0;
        KeyWait got = waitForKey(call, &key);
        if (got == KeyWait::exit) return;
        if (got == KeyWait::error) {
            finish(call, false);
            return;
        }
        switch (key) {
        case 7:
            echo(call, key);
            break;
        case 10: case 11: case 12: case 28: case 29: case 30: case 31:
            break;
        case 9:
            call.tabSpaces = 8 - call.length % 8;
            break;
        case 13:
            finish(call, newlineAfter);
            return;
        case 8:
            takeBackLastCharacter(call);
            break;
        default:
            if (call.length >= maxLineLength) break;
            call.line[call.length++] = key;
            echo(call, key);
            if (!checkTypedLine(call.line, call.length, count, call.wholeLine)) takeBackLastCharacter(call);
            break;
        }
    }
}
