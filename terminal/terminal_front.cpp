// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/terminal_front.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "console/text_page.h"
#include "input/key_codes.h"
#include "input/key_queue.h"
#include "platform/message_box.h"
#include "runtime/end_signals.h"
#include "runtime/program_frame.h"
#include "runtime/thread_flags.h"
#include "terminal/code_page_unicode.h"
#include "terminal/screen_writer.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_dialog.h"
#include "terminal/terminal_keys.h"
#include "terminal/waiting_keys.h"

namespace {

// Largest page the presenter copies (80 x 50 cells after the automatic switch fits easily).
constexpr size_t pageCellBytes = 65536;

// The front end's life: not open, showing the program, left for a while (suspended, or after
// an OK box) and to be taken again, closed for good.
enum : int { frontClosed = 0, frontActive = 1, frontLeft = 2, frontFinished = 3 };
std::atomic<int> frontState{frontClosed};

constexpr int inFd = 0, outFd = 1;
TerminalCaps caps;
bool utf8 = false;       // the page is sent as UTF-8
bool typedUtf8 = false;  // typed bytes above 127 are read as UTF-8
termios savedSettings{};
// What puts the terminal back, made once so that a signal handler only writes it: plain
// attributes, the cursor shown, keypad mode off, the main screen.
char restoreBytes[512];
size_t restoreLength = 0;
std::string enterBytes;

std::mutex outputLock;  // one writer at a time: composition turns, boxes, suspend, the restore
ScreenShadow shadow;
std::vector<uint8_t> pageCells(pageCellBytes);
int terminalColumns = 80, terminalRows = 25;
std::atomic<bool> smallMessageShown{false};  // the "needs a terminal of" line is on show

std::atomic<bool> sizeChanged{false};  // SIGWINCH
std::atomic<bool> takeAgain{false};    // a key after an OK box: the next turn takes the terminal again
// Our process group is in the background (continued by bg or kill, or started with &): the
// terminal is another group's, so nothing is sent, set or read until fg gives it back.
std::atomic<bool> awaitingForeground{false};
constexpr int foregroundLookMs = 200;  // how often the key loop looks for fg meanwhile

// The key loop's own signals: stop, continue and size change are blocked in every thread and
// read here from a signalfd, so that none lands on a thread in the middle of a sequence.
int signalFd = -1;
// Wakes the key loop: the program took a key while keys wait, the terminal grew big enough,
// the front end closed.
int wakeFd = -1;
WaitingKeys waitingKeys;  // key loop only
std::atomic<bool> keysWaiting{false};

sigset_t loopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigaddset(&set, SIGCONT);
    sigaddset(&set, SIGWINCH);
    return set;
}

void wakeKeyLoop() {
    if (wakeFd < 0) return;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wakeFd, &one, sizeof one);
}

// On the program thread, after it took a key: the next waiting key may go in.
void onKeyEntryTaken() {
    if (keysWaiting.load(std::memory_order_acquire)) wakeKeyLoop();
}


void writeAll(const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = write(outFd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{outFd, POLLOUT, 0};
                poll(&p, 1, 100);
                continue;
            }
            return;  // the terminal is gone: nothing more to show
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
}

// Async-signal-safe: atomics, write and tcsetattr only.
void restoreTerminal(int newState) {
    int active = frontActive;
    if (!frontState.compare_exchange_strong(active, newState)) {
        int left = frontLeft;
        if (newState == frontFinished) frontState.compare_exchange_strong(left, frontFinished);
        return;
    }
    size_t done = 0;
    while (done < restoreLength) {
        ssize_t n = write(outFd, restoreBytes + done, restoreLength - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    tcsetattr(inFd, TCSADRAIN, &savedSettings);
}

void readTerminalSize() {
    winsize size{};
    if (ioctl(outFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        terminalColumns = size.ws_col;
        terminalRows = size.ws_row;
    }
}

// Under outputLock.
void enterTerminal() {
    termios raw = savedSettings;
    // Keys arrive byte by byte, unechoed, untranslated; Ctrl+C, Ctrl+Z and Ctrl+S reach us as
    // keys. Output processing stays, so a stray line on stderr still starts at its left margin.
    raw.c_lflag &= ~tcflag_t(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | INPCK);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(inFd, TCSANOW, &raw);
    writeAll(enterBytes.data(), enterBytes.size());
    invalidateShadow(&shadow);
    smallMessageShown.store(false);
    readTerminalSize();
    frontState.store(frontActive);
}

// The fatal path of a fault (a broken invariant, an abort): the terminal is given back before
// the default action ends the process.
void onFault(int number) {
    restoreTerminal(frontFinished);
    signal(number, SIG_DFL);
    raise(number);
}

void restoreForEndSignal() { restoreTerminal(frontFinished); }

void installFaultHandlers() {
    struct sigaction action {};
    action.sa_handler = onFault;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int number : {SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigaction(number, &action, nullptr);
}

// Whether our process group has the terminal. A terminal that is not our controlling one has no
// foreground group to ask about: it is ours.
bool inForeground() {
    const pid_t group = tcgetpgrp(inFd);
    return group < 0 || group == getpgrp();
}

// Under outputLock. The page (with a box over it) as it stands, sent where it changed.
void presentLocked() {
    int state = frontState.load();
    if (state == frontLeft && !awaitingForeground.load() && takeAgain.exchange(false)) {
        enterTerminal();
        state = frontActive;
    }
    if (state != frontActive) return;
    if (sizeChanged.exchange(false)) {
        readTerminalSize();
        invalidateShadow(&shadow);  // terminals rewrap or clear what they show on a resize
    }
    ShownPageView view{};
    uint32_t bytes = readShownPage(&view, pageCells.data(), pageCells.size(), nullptr);
    if (bytes == 0 || bytes > pageCells.size() || view.unitBits != 16) return;
    std::string out;
    if (terminalColumns < view.width || terminalRows < view.height) {
        if (!smallMessageShown.load()) {
            char message[160];
            std::snprintf(message, sizeof message, "HELIOX4 needs a terminal of %d x %d; this one is %d x %d.",
                          int(view.width), int(view.height), terminalColumns, terminalRows);
            appendCap(out, caps.exitAttributes);
            appendCap(out, caps.clearScreen);
            out += message;
            writeAll(out.data(), out.size());
            smallMessageShown.store(true);
            invalidateShadow(&shadow);
        }
        return;
    }
    if (smallMessageShown.exchange(false) && keysWaiting.load()) wakeKeyLoop();  // the waiting keys go in
    int cx = view.cursorColumn - 1, cy = view.cursorRow - 1;
    if (view.pendingWrap == 2 && cy < view.height - 1) {  // a held line break: the next line's start
        ++cy;
        cx = 0;
    }
    bool cursorShown = view.cursorShown == 1;
    if (overlayTerminalBox(pageCells.data(), view.width, view.height)) cursorShown = false;
    ScreenPicture picture{pageCells.data(), view.width, view.height, cx, cy, cursorShown, terminalColumns,
                          terminalRows};
    writeScreenChanges(&shadow, caps, utf8, picture, &out);
    if (!out.empty()) writeAll(out.data(), out.size());
}

void redrawForBox() {
    std::lock_guard<std::mutex> hold(outputLock);
    invalidateShadow(&shadow);  // the box's line on stderr has gone over the page
    presentLocked();
}

void leaveForBox(const char* title, const char* text) {
    std::lock_guard<std::mutex> hold(outputLock);
    if (frontState.load() != frontActive) return;
    restoreTerminal(frontLeft);
    // The line the box wrote to stderr went to the alternate screen: it is said again here.
    std::fprintf(stderr, "%s: %s\n", title, text);
    std::fflush(stderr);
}

int64_t monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

[[noreturn]] void parkKeyLoop() {
    for (;;) pause();
}

void repaint() {
    std::lock_guard<std::mutex> hold(outputLock);
    if (frontState.load() != frontActive) return;
    std::string clear;
    appendCap(clear, caps.exitAttributes);
    appendCap(clear, caps.clearScreen);
    writeAll(clear.data(), clear.size());
    invalidateShadow(&shadow);
    smallMessageShown.store(false);
    presentLocked();
}

// Under outputLock. After a stop, at the start, or when fg has given the terminal back: from the
// state `from` (frontLeft: we had given the terminal back; frontActive: we were stopped without
// giving it back, by SIGSTOP) the terminal is taken again and the page drawn whole, when our
// process group is in the foreground. In the background nothing is touched, not even to give
// back what the shell took over when we stopped: the key loop waits for fg. Setting the terminal
// from the background would only stop the process again (SIGTTOU), so that an ending signal
// that continued it (kill %1) could never end it.
void takeTerminalBack(int from) {
    if (frontState.load() != from) {
        presentLocked();
        return;
    }
    if (!inForeground()) {
        int active = frontActive;
        frontState.compare_exchange_strong(active, frontLeft);
        awaitingForeground.store(true);
        return;
    }
    awaitingForeground.store(false);
    if (from == frontActive) {
        enterTerminal();  // the shell may have changed the settings and drawn over the page
    } else {
        int left = frontLeft;
        if (frontState.compare_exchange_strong(left, frontClosed)) enterTerminal();
    }
    presentLocked();
}

// Ctrl+Z, or a stop sent from outside: the terminal is put back and the whole process group
// stops, as job-control programs do, so that a parent that is not a job-control shell
// (bash -c) stops with it and the shell above takes the terminal; fg continues the group and
// the screen is drawn again. Continued in the background (bg, or kill %1, which continues the
// job after its signal) the program waits for fg without touching the terminal. In an orphaned
// process group the stop does not happen and the program simply goes on.
void suspend() {
    {
        std::lock_guard<std::mutex> hold(outputLock);
        restoreTerminal(frontLeft);
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    signal(SIGTSTP, SIG_DFL);
    kill(0, SIGTSTP);
    // Our own copy waits, blocked: let it in on this thread, where its default action stops
    // the process, then block it again once continued.
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    std::lock_guard<std::mutex> hold(outputLock);
    takeTerminalBack(frontLeft);
}

void takeSignals() {
    signalfd_siginfo info[8];
    ssize_t n = read(signalFd, info, sizeof info);
    for (ssize_t k = 0; k < n / ssize_t(sizeof info[0]); ++k) {
        switch (info[k].ssi_signo) {
        case SIGTSTP: suspend(); break;
        case SIGCONT: {
            // Continued after a stop that was not ours (SIGSTOP), or fg after bg: the shell may
            // have changed the terminal's settings and drawn over the page meanwhile.
            std::lock_guard<std::mutex> hold(outputLock);
            takeTerminalBack(awaitingForeground.load() ? frontLeft : frontActive);
            break;
        }
        case SIGWINCH: {
            sizeChanged.store(true);
            std::lock_guard<std::mutex> hold(outputLock);
            presentLocked();
            break;
        }
        default: break;
        }
    }
}

void ringBell() {
    std::lock_guard<std::mutex> hold(outputLock);
    if (frontState.load() != frontActive) return;
    std::string bell;
    appendCap(bell, caps.audibleBell.empty() ? std::string("\a") : caps.audibleBell);
    writeAll(bell.data(), bell.size());
}

// A key read from the terminal: the terminal's own keys act at once, Break goes ahead of the
// keys that wait (it ends the program), the others join the waiting keys.
void takeKey(const TerminalKey& key) {
    if (frontState.load() == frontLeft) takeAgain.store(true);
    if (key.code == terminalSuspendKey) {
        suspend();
    } else if (key.code == terminalRepaintKey) {
        repaint();
    } else if (key.code == keyBreak) {
        if (!offerKeyToTerminalBox(key)) deliverTerminalKey(key);
    } else if (holdKey(&waitingKeys, key) == KeyHold::refusedFirst) {
        ringBell();
    }
}

// Hands the waiting keys over; the program wakes the loop when it takes a key while some wait.
void handOverWaitingKeys() {
    for (;;) {
        if (!handOverKeys(&waitingKeys, smallMessageShown.load())) {
            keysWaiting.store(false);
            return;
        }
        // Published before the queue is looked at again, so a key taken meanwhile wakes us.
        keysWaiting.store(true);
        if (smallMessageShown.load() || keyQueueCount() >= keyQueueCapacity) return;
    }
}

}  // namespace

bool terminalFrontEndPossible() { return terminalFrontEndProblem().empty(); }

std::string terminalFrontEndProblem() {
    if (!isatty(inFd) || !isatty(outFd)) return terminalNotATerminal;
    TerminalCaps probe;
    if (loadTerminalCaps(nullptr, outFd, &probe)) return {};
    std::string problem = terminalTypeProblem(nullptr);
    return problem.empty() ? "the terminal cannot be used" : problem;
}

void prepareTerminalSignals() {
    sigset_t set = loopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    signal(SIGTSTP, SIG_DFL);
}

bool openTerminalFrontEnd() {
    if (frontState.load() != frontClosed) return frontState.load() == frontActive;
    if (!isatty(inFd) || !isatty(outFd) || tcgetattr(inFd, &savedSettings) != 0) return false;
    if (!loadTerminalCaps(nullptr, outFd, &caps)) return false;
    // UTF-8 when the locale (or, when it cannot be loaded, its name) says so; else the locale's
    // 8-bit set where it has the page's characters, ASCII stand-ins for the rest.
    const std::string codeset = localeCodeset();
    utf8 = codeset == "UTF-8";
    typedUtf8 = typedAsUtf8(codeset);
    setEightBitCharset(utf8 ? nullptr : codeset.c_str());
    std::string restore;
    appendCap(restore, caps.exitAttributes);
    appendCap(restore, caps.cursorNormal);
    appendCap(restore, caps.keypadLocal);
    appendCap(restore, caps.pasteOff);
    appendCap(restore, caps.exitCaMode);
    // Without an alternate screen the page would stay under the shell's next lines.
    if (caps.exitCaMode.empty()) appendCap(restore, caps.clearScreen);
    if (restore.size() > sizeof restoreBytes) return false;
    std::memcpy(restoreBytes, restore.data(), restore.size());
    restoreLength = restore.size();
    enterBytes.clear();
    appendCap(enterBytes, caps.enterCaMode);
    appendCap(enterBytes, caps.keypadXmit);
    appendCap(enterBytes, caps.cursorInvisible);
    appendCap(enterBytes, caps.pasteOn);
    if (caps.enterCaMode.empty()) appendCap(enterBytes, caps.clearScreen);
    sigset_t set = loopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);  // already so when start-up prepared the front end
    signalFd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (signalFd < 0 || wakeFd < 0) return false;
    keyEntryTaken = onKeyEntryTaken;
    terminalBoxRedraw = redrawForBox;
    terminalBoxLeaveScreen = leaveForBox;
    {
        // Started in the background (heliox4 --terminal &): the terminal is taken at fg.
        std::lock_guard<std::mutex> hold(outputLock);
        frontState.store(frontLeft);
        takeTerminalBack(frontLeft);
    }
    setEndSignalRestore(restoreForEndSignal);
    addProgramWaker(wakeTerminalBoxes);
    installFaultHandlers();
    setMessageBoxHandler(showTerminalMessageBox);
    return true;
}

void presentTerminalTurn() {
    {
        std::lock_guard<std::mutex> hold(outputLock);
        presentLocked();
    }
    int once = -1;  // a single frame was asked for: it has been shown
    autoDisplay.compare_exchange_strong(once, 0);
}

void closeTerminalFrontEnd() {
    std::lock_guard<std::mutex> hold(outputLock);
    restoreTerminal(frontFinished);
    wakeKeyLoop();
}

void runTerminalKeyLoop() {
    KeyDecoder decoder;
    decoder.utf8 = typedUtf8;
    decoder.sequences = &caps.keys;
    // Over a slow link the bytes of one key can come apart: the wait for the rest of a sequence
    // follows ncurses' ESCDELAY.
    const int escapeWait = escapeDelayMs(std::getenv("ESCDELAY"));
    std::vector<TerminalKey> keys;
    uint8_t buffer[4096];
    int64_t pendingSince = 0;  // when the decoder's waiting bytes came
    for (;;) {
        // In the background the terminal is not read (that would stop the process, SIGTTIN),
        // and nothing says when fg gives it back unless the job was stopped: the loop looks
        // every foregroundLookMs.
        const bool background = awaitingForeground.load();
        pollfd fds[3] = {{background ? -1 : inFd, POLLIN, 0}, {signalFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        // While keys wait for room the terminal is still read: Ctrl+C must get through.
        int timeout = background ? foregroundLookMs : -1;
        if (!decoder.pending.empty()) timeout = int(std::max<int64_t>(0, pendingSince + escapeWait - monotonicMs()));
        int ready = timeout == 0 ? 0 : poll(fds, 3, timeout);
        if (frontState.load() == frontFinished) parkKeyLoop();  // the shell's keys are not ours
        if (background && inForeground()) {
            std::lock_guard<std::mutex> hold(outputLock);
            if (awaitingForeground.load()) takeTerminalBack(frontLeft);
        }
        if (ready < 0) {
            if (errno == EINTR) continue;
            parkKeyLoop();
        }
        if (fds[2].revents != 0) {
            uint64_t count = 0;
            [[maybe_unused]] ssize_t n = read(wakeFd, &count, sizeof count);
        }
        if (fds[1].revents != 0) takeSignals();
        keys.clear();
        if (ready == 0) {
            flushKeyDecoder(&decoder, &keys);
        } else if (fds[0].revents != 0) {
            ssize_t n = read(inFd, buffer, sizeof buffer);
            if (n < 0 && errno != EINTR && errno != EAGAIN) n = 0;
            if (n == 0) {
                // The terminal went away without a hang-up signal: a close request, as SIGHUP is.
                closeRequests.fetch_or(1, std::memory_order_release);
                wakeServiceThread();
                parkKeyLoop();
            }
            if (n > 0) {
                bool waited = !decoder.pending.empty();
                feedKeyDecoder(&decoder, buffer, static_cast<size_t>(n), &keys);
                if (!waited) pendingSince = monotonicMs();  // the wait runs from the first byte
            }
        }
        for (const TerminalKey& key : keys) takeKey(key);
        handOverWaitingKeys();
    }
}
