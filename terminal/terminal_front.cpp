// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/terminal_front.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "console/text_page.h"
#include "platform/message_box.h"
#include "runtime/thread_flags.h"
#include "terminal/screen_writer.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_dialog.h"
#include "terminal/terminal_keys.h"

namespace {

// How long a lone Esc waits for the rest of a key sequence. Terminals send a sequence in one
// write, so its bytes arrive together; over a slow link they may come a little apart.
constexpr int escapeWaitMs = 50;
// Largest page the presenter copies (80 x 50 cells after the automatic switch fits easily).
constexpr size_t pageCellBytes = 65536;

// The front end's life: not open, showing the program, left for a while (suspended, or after
// an OK box) and to be taken again, closed for good.
enum : int { frontClosed = 0, frontActive = 1, frontLeft = 2, frontFinished = 3 };
std::atomic<int> frontState{frontClosed};

constexpr int inFd = 0, outFd = 1;
TerminalCaps caps;
bool utf8 = false;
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
bool smallMessageShown = false;

std::atomic<bool> sizeChanged{false};  // SIGWINCH
std::atomic<bool> takeAgain{false};    // resumed after a suspend, or a key after an OK box
std::atomic<int> endSignalsSeen{0};
struct sigaction previousEndAction[3];
constexpr int endSignalNumbers[3] = {SIGTERM, SIGINT, SIGHUP};
int wakePipe[2] = {-1, -1};

bool localeIsUtf8() {
    locale_t l = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0)) return false;
    bool yes = std::strcmp(nl_langinfo_l(CODESET, l), "UTF-8") == 0;
    freelocale(l);
    return yes;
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
    smallMessageShown = false;
    readTerminalSize();
    frontState.store(frontActive);
}

void onSizeChange(int) { sizeChanged.store(true, std::memory_order_relaxed); }

void onContinue(int) { takeAgain.store(true, std::memory_order_relaxed); }

void onTerminalStop(int);

void installStopHandler() {
    struct sigaction action {};
    action.sa_handler = onTerminalStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, nullptr);
}

// Ctrl+Z (raised by the key loop) or a stop sent from outside: the terminal is put back, the
// process stops the default way, and on SIGCONT the next turn takes the terminal again.
void onTerminalStop(int) {
    int saved = errno;
    restoreTerminal(frontLeft);
    signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    // Continued (or never stopped, in an orphaned process group).
    installStopHandler();
    takeAgain.store(true, std::memory_order_relaxed);
    errno = saved;
}

// The runtime's end signals: the first is a close request and the exit sequence puts the
// terminal back; before the second one ends the process at once, the terminal is put back here.
void onEndSignal(int number) {
    int saved = errno;
    if (endSignalsSeen.fetch_add(1) > 0) restoreTerminal(frontFinished);
    for (int i = 0; i < 3; ++i) {
        if (endSignalNumbers[i] != number) continue;
        void (*previous)(int) = previousEndAction[i].sa_handler;
        if (previous != SIG_DFL && previous != SIG_IGN && !(previousEndAction[i].sa_flags & SA_SIGINFO)) {
            previous(number);
        } else if (previous == SIG_DFL) {
            restoreTerminal(frontFinished);
            signal(number, SIG_DFL);
            raise(number);
        }
    }
    errno = saved;
}

void installSignalHandlers() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = onSizeChange;
    sigaction(SIGWINCH, &action, nullptr);
    action.sa_handler = onContinue;
    sigaction(SIGCONT, &action, nullptr);
    installStopHandler();
    action.sa_handler = onEndSignal;
    for (int number : endSignalNumbers) sigaddset(&action.sa_mask, number);
    for (int i = 0; i < 3; ++i) sigaction(endSignalNumbers[i], &action, &previousEndAction[i]);
}

// Under outputLock. The page (with a box over it) as it stands, sent where it changed.
void presentLocked() {
    int state = frontState.load();
    if (state == frontLeft && takeAgain.exchange(false)) {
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
        if (!smallMessageShown) {
            char message[160];
            std::snprintf(message, sizeof message, "HELIOX4 needs a terminal of %d x %d; this one is %d x %d.",
                          int(view.width), int(view.height), terminalColumns, terminalRows);
            appendCap(out, caps.exitAttributes);
            appendCap(out, caps.clearScreen);
            out += message;
            writeAll(out.data(), out.size());
            smallMessageShown = true;
            invalidateShadow(&shadow);
        }
        return;
    }
    smallMessageShown = false;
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

[[noreturn]] void parkKeyLoop() {
    for (;;) pause();
}

void handleKeys(const std::vector<TerminalKey>& keys) {
    for (const TerminalKey& key : keys) {
        if (frontState.load() == frontLeft) takeAgain.store(true);
        if (key.code == terminalSuspendKey) {
            std::lock_guard<std::mutex> hold(outputLock);  // no sequence is cut in half
            raise(SIGTSTP);
            continue;
        }
        if (offerKeyToTerminalBox(key)) continue;
        deliverTerminalKey(key);
    }
}

}  // namespace

bool terminalFrontEndPossible() {
    if (!isatty(inFd) || !isatty(outFd)) return false;
    TerminalCaps probe;
    return loadTerminalCaps(nullptr, outFd, &probe);
}

bool openTerminalFrontEnd() {
    if (frontState.load() != frontClosed) return frontState.load() == frontActive;
    if (!isatty(inFd) || !isatty(outFd) || tcgetattr(inFd, &savedSettings) != 0) return false;
    if (!loadTerminalCaps(nullptr, outFd, &caps)) return false;
    utf8 = localeIsUtf8();
    std::string restore;
    appendCap(restore, caps.exitAttributes);
    appendCap(restore, caps.cursorNormal);
    appendCap(restore, caps.keypadLocal);
    appendCap(restore, caps.exitCaMode);
    if (restore.size() > sizeof restoreBytes) return false;
    std::memcpy(restoreBytes, restore.data(), restore.size());
    restoreLength = restore.size();
    enterBytes.clear();
    appendCap(enterBytes, caps.enterCaMode);
    appendCap(enterBytes, caps.keypadXmit);
    appendCap(enterBytes, caps.cursorInvisible);
    if (pipe2(wakePipe, O_CLOEXEC) != 0) return false;
    terminalBoxRedraw = redrawForBox;
    terminalBoxLeaveScreen = leaveForBox;
    {
        std::lock_guard<std::mutex> hold(outputLock);
        enterTerminal();
    }
    installSignalHandlers();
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
    if (wakePipe[1] >= 0) {
        char wake = 1;
        [[maybe_unused]] ssize_t n = write(wakePipe[1], &wake, 1);
    }
}

void runTerminalKeyLoop() {
    KeyDecoder decoder;
    decoder.utf8 = utf8;
    decoder.sequences = &caps.keys;
    std::vector<TerminalKey> keys;
    uint8_t buffer[256];
    for (;;) {
        pollfd fds[2] = {{inFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        int ready = poll(fds, 2, decoder.pending.empty() ? -1 : escapeWaitMs);
        if (frontState.load() == frontFinished) parkKeyLoop();  // the shell's keys are not ours
        if (ready < 0) {
            if (errno == EINTR) continue;
            parkKeyLoop();
        }
        keys.clear();
        if (ready == 0) {
            flushKeyDecoder(&decoder, &keys);
        } else if (fds[0].revents != 0) {
            ssize_t n = read(inFd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {
                // The terminal went away without a hang-up signal: a close request, as SIGHUP is.
                closeRequests.fetch_or(1, std::memory_order_release);
                parkKeyLoop();
            }
            feedKeyDecoder(&decoder, buffer, static_cast<size_t>(n), &keys);
        } else {
            continue;
        }
        handleKeys(keys);
    }
}
