// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <mutex>

#include "input/key_codes.h"
#include "input/key_events.h"

namespace {

// tputs hands its bytes to a function of one int: they are gathered here, under capLock.
std::mutex capLock;
// tputs calls back through a plain function pointer that has no context argument, so each
// appendCap sets this pointer just before calling tputs, while holding capLock.
std::string* tputsTarget = nullptr;
int putToTarget(int c) {
    tputsTarget->push_back(static_cast<char>(c));
    return c;
}

// tigetstr gives null for an absent capability and (char*)-1 for a name that is not a string
// capability. Both become empty, and appendCap sends nothing for an empty string.
std::string stringCap(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

// The terminfo names of the keys the runtime knows, with the codes they make.
struct KeyCap {
    const char* name;
    int32_t code;
    uint32_t modifiers;
};
// kcbt maps to code 9 with shift, which is Shift+Tab. F2 to F9 are keyF1 plus 0x100 per key (kf5
// is keyF1 + 0x400), while F10 to F12 have codes of their own.
constexpr KeyCap keyCaps[] = {
    {"kcuu1", keyUpArrow, 0},  {"kcud1", keyDownArrow, 0}, {"kcub1", keyLeft, 0},
    {"kcuf1", keyRight, 0},    {"khome", keyHome, 0},      {"kend", keyEnd, 0},
    {"kich1", keyInsert, 0},   {"kdch1", keyDelete, 0},    {"kpp", keyPageUp, 0},
    {"knp", keyPageDown, 0},   {"kcbt", 9, eventShift},    {"kLFT", keyLeft, eventShift},
    {"kRIT", keyRight, eventShift}, {"kHOM", keyHome, eventShift}, {"kEND", keyEnd, eventShift},
    {"kDC", keyDelete, eventShift}, {"kIC", keyInsert, eventShift},
    {"kf1", keyF1, 0},  {"kf2", keyF1 + 0x100, 0},  {"kf3", keyF1 + 0x200, 0}, {"kf4", keyF1 + 0x300, 0},
    {"kf5", keyF1 + 0x400, 0}, {"kf6", keyF1 + 0x500, 0}, {"kf7", keyF1 + 0x600, 0},
    {"kf8", keyF1 + 0x700, 0}, {"kf9", keyF1 + 0x800, 0}, {"kf10", keyF10, 0},
    {"kf11", keyF11, 0}, {"kf12", keyF12, 0},
};

// Makes entry the current terminfo entry again, freeing one a setupterm since made current.
void keepTerminalEntry(TERMINAL* entry) {
    // The current entry is freed only when it differs from entry, so restoring the entry that is
    // already current never frees it.
    if (cur_term != nullptr && cur_term != entry) del_curterm(cur_term);
    if (entry != nullptr) set_curterm(entry);
}

}  // namespace

bool loadTerminalCaps(const char* type, int fd, TerminalCaps* caps) {
    std::lock_guard<std::mutex> hold(capLock);
    int error = 0;
    // The entry read last stays the current one: tputs takes its padding rules from it. The one
    // it replaces is freed (setupterm makes a new entry each time and never frees the old).
    TERMINAL* previous = cur_term;
    // With fd of -1, setupterm is given descriptor 1.
    if (setupterm(const_cast<char*>(type), fd < 0 ? 1 : fd, &error) != OK) {
        keepTerminalEntry(previous);
        return false;
    }
    // previous is freed only when setupterm has actually replaced it.
    if (previous != nullptr && previous != cur_term) del_curterm(previous);
    TerminalCaps c;
    c.name = termname();
    c.cursorAddress = stringCap("cup");
    // This return leaves *caps untouched because c is local, but the newly read entry stays
    // current.
    if (c.cursorAddress.empty()) return false;
    // tigetnum gives a negative value when colours are absent; appendAttribute adds colour only
    // from 8 up, so such terminals get no colour sequences.
    c.colours = tigetnum(const_cast<char*>("colors"));
    // tigetflag gives 1, 0 or -1, so only a flag that is set counts as true.
    c.autoRightMargin = tigetflag(const_cast<char*>("am")) > 0;
    c.eatNewlineGlitch = tigetflag(const_cast<char*>("xenl")) > 0;
    c.cursorInvisible = stringCap("civis");
    c.cursorNormal = stringCap("cnorm");
    c.enterCaMode = stringCap("smcup");
    c.exitCaMode = stringCap("rmcup");
    c.keypadXmit = stringCap("smkx");
    c.keypadLocal = stringCap("rmkx");
    c.clearScreen = stringCap("clear");
    c.exitAttributes = stringCap("sgr0");
    c.setForeground = stringCap("setaf");
    c.setBackground = stringCap("setab");
    c.enterBold = stringCap("bold");
    c.enterBlink = stringCap("blink");
    c.audibleBell = stringCap("bel");
    c.pasteOn = stringCap("BE");
    c.pasteOff = stringCap("BD");
    // The xterm sequences replace the entry's only when BE or BD is missing and the entry has
    // kmous.
    if ((c.pasteOn.empty() || c.pasteOff.empty()) && !stringCap("kmous").empty()) {
        c.pasteOn = "\x1b[?2004h";
        c.pasteOff = "\x1b[?2004l";
    }
    // Keys the entry lacks are left out, so keys holds only the sequences this terminal sends.
    for (const KeyCap& k : keyCaps) {
        std::string bytes = stringCap(k.name);
        if (!bytes.empty()) c.keys.push_back({bytes, k.code, k.modifiers});
    }
    *caps = std::move(c);
    return true;
}

std::string terminalTypeProblem(const char* type) {
    const char* name = type ? type : std::getenv("TERM");
    if (name == nullptr || *name == 0)
        return "TERM is not set: set it to the terminal's type (TERM=xterm-256color suits most terminals)";
    std::lock_guard<std::mutex> hold(capLock);
    int error = 0;
    // The entry is read to be looked at only: the current one stays, and this one is freed.
    TERMINAL* previous = cur_term;
    // setupterm reports a hardcopy terminal with error 1; every other failure gets the message
    // about a missing entry.
    if (setupterm(const_cast<char*>(name), 1, &error) != OK) {
        keepTerminalEntry(previous);
        if (error == 1) return std::string("the terminal type '") + name + "' is a hardcopy terminal";
        return std::string("the terminal type '") + name +
               "' is not in this machine's terminfo database: install ncurses-term "
               "(apt install ncurses-term), or start it with TERM=xterm-256color";
    }
    // This is read before restoring, because stringCap looks at the current entry, which here is
    // the probe.
    const bool addressable = !stringCap("cup").empty();
    // The probe entry is freed and the caller's entry is made current again.
    keepTerminalEntry(previous);
    if (!addressable)
        return std::string("the terminal type '") + name +
               "' cannot move the cursor (no cursor addressing in its terminfo entry); "
               "start it with TERM=xterm-256color if the terminal is xterm-like";
    return {};
}

void appendCap(std::string& out, const std::string& cap) {
    if (cap.empty()) return;
    std::lock_guard<std::mutex> hold(capLock);
    tputsTarget = &out;
    tputs(cap.c_str(), 1, putToTarget);
}

void appendCap(std::string& out, const std::string& cap, int p1) {
    if (cap.empty()) return;
    std::lock_guard<std::mutex> hold(capLock);
    tputsTarget = &out;
    // tparm expands the parameters before tputs applies padding. For cup, p1 is the row and p2 the
    // column.
    tputs(tparm(cap.c_str(), p1), 1, putToTarget);
}

void appendCap(std::string& out, const std::string& cap, int p1, int p2) {
    if (cap.empty()) return;
    std::lock_guard<std::mutex> hold(capLock);
    tputsTarget = &out;
    tputs(tparm(cap.c_str(), p1, p2), 1, putToTarget);
}
