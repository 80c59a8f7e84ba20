// SPDX-License-Identifier: GPL-2.0-or-later
// heliox4 in a terminal end to end: the calculator with the terminal front end in an 80 x 25 tmux pane of a private tmux
// server, typed at with send-keys, its screens read back with capture-pane -e and compared cell
// for cell (characters through the code page table, colours, blink) with the page the same
// dialogue holds when it runs here on a program thread of this test; and the pane's terminal
// settings (stty -g) the same after the program ends as before, for a normal end and SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "calculator/calculator_dialogue.h"
#include "console/text_page.h"
#include "input/key_events.h"
#include "input/key_queue.h"
#include "platform/process.h"
#include "runtime/program_frame.h"
#include "runtime/rt_string.h"
#include "runtime/run_errors.h"
#include "runtime/thread_flags.h"
#include "terminal/code_page_unicode.h"
#include "e2e_harness.h"
#include "vt_screen.h"
#include "program/end_prompt.h"

namespace {

// What an idle machine needs with a margin; the harness scales every wait.
constexpr int deadlineMs = 10000;

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The page this test's own program thread holds, as the cells a terminal should show.
struct ExpectedCell {
    VtCell cell;
    uint8_t ch, attribute;
};
std::vector<ExpectedCell> heldPage() {
    std::vector<ExpectedCell> cells;
    const TextPage* page = pageRecord(pageLoad(shownPage));
    for (uint32_t i = 0; i < 80 * 25; ++i) {
        uint16_t unit = loadCell(page->cells, i);
        uint8_t ch = uint8_t(unit & 0xFF), a = uint8_t(unit >> 8);
        VtCell c;
        c.ch = cp437ToUnicode(ch);
        c.fore = a & 15;
        c.back = (a >> 4) & 7;
        c.blink = (a & 0x80) != 0;
        cells.push_back({c, ch, a});
    }
    return cells;
}

std::string heldRow(int row) {  // 1-based, code page 437
    std::string s;
    const TextPage* page = pageRecord(pageLoad(shownPage));
    for (int x = 0; x < 80; ++x) s += char(loadCell(page->cells, uint32_t((row - 1) * 80 + x)) & 0xFF);
    return s;
}

// The dialogue on a program thread of this test, fed the same keys as the pane.
void startHeldDialogue() {
    resetThreadFlags();
    pendingError = 0;
    initPageTable();
    initStringStore();
    setTextMode(80, 25, 16);
    resetKeyboard();
    setEndOfProgramPrompt(promptForAnyKey);
    std::thread([] {
        setExtendedPrecision();
        runCalculator();
    }).detach();
}
void typeHere(const std::string& keys) {
    for (unsigned char c : keys) {
        waitUntil(deadlineMs, [] { return keyQueueCount() < 14; });
        keyDown(c);
        keyUp(c);
    }
}
bool heldShows(int row, const std::string& cp437) {
    return waitUntil(deadlineMs, [&] { return heldRow(row).find(cp437) != std::string::npos; });
}

const std::string formPrompt = "Localidad y pais :  ?";

class TerminalEndToEnd : public ::testing::Test {
protected:
    // A private tmux server, this process's child: the parent-death signal ends it with the test
    // process however that ends, TearDown ends it after every test, passed or failed, and its
    // socket and the panes' files live in the run folder.
    void SetUp() override {
        int status = -1;
        run("tmux -V >/dev/null 2>&1", &status);
        ASSERT_EQ(status, 0) << "tmux is not installed (scripts/test installs it)";
        dir = makeRunSubfolder("terminal");
        ASSERT_FALSE(dir.empty()) << "no folder in " << runFolder();
        socket = dir + "/tmux.sock";
        server = startOwnedProcess({"tmux", "-S", socket, "-f", "/dev/null", "-D"}, dir + "/tmux.out", SIGTERM);
        ASSERT_GT(server, 0);
        // A command that needs a server and does not start one: it answers once the socket does.
        ASSERT_TRUE(waitUntil(deadlineMs, [&] {
            int answered = -1;
            run(tmux("show-options -g >/dev/null 2>&1"), &answered);
            return answered == 0;
        })) << "the tmux server does not answer: " << readFile(dir + "/tmux.out");
    }
    void TearDown() override {
        if (server <= 0) return;
        run(tmux("kill-server 2>/dev/null"));
        if (!waitUntil(deadlineMs, [&] { return waitpid(server, nullptr, WNOHANG) == server; })) {
            kill(server, SIGKILL);
            waitpid(server, nullptr, 0);
        }
        server = -1;
    }

    std::string tmux(const std::string& args) { return "tmux -S " + quote(socket) + " -f /dev/null " + args; }

    // The program in a new 80 x 25 pane, between two readings of the terminal's settings. The
    // printer points at a socket that does not exist, so that printing is silent.
    // options: heliox4's command line; environment: env's arguments before the settings.
    void startPane(const std::string& options = "--terminal", const std::string& environment = "",
                   const std::string& term = "tmux-256color", const std::string& locale = "C.UTF-8") {
        std::string script = "stty -g > " + dir + "/before; env " + environment +
                             " TERM=" + term + " LANG=" + locale + " LC_ALL=" + locale + " CUPS_SERVER=" + dir +
                             "/no-cups.sock " + quote(HELIOX4_PROGRAM) + " " + options + " 2> " + dir +
                             "/stderr; echo $? > " + dir + "/code; stty -g > " + dir + "/after; exec tail -f /dev/null";
        int status = 0;
        std::remove((dir + "/code").c_str());
        std::remove((dir + "/after").c_str());
        run(tmux("new-session -d -s 0 -x 80 -y 25 " + quote("sh -c " + quote(script))), &status);
        ASSERT_EQ(status, 0);
    }
    // The program in a new pane, at its form.
    void startAtTheForm(const std::string& options = "--terminal", const std::string& environment = "",
                        const std::string& term = "tmux-256color", const std::string& locale = "C.UTF-8") {
        ASSERT_NO_FATAL_FAILURE(startPane(options, environment, term, locale));
        ASSERT_TRUE(paneShows(11, formPrompt)) << readFile(dir + "/stderr");
    }
    void keys(const std::string& args) { run(tmux("send-keys -t 0 " + args)); }
    void type(const std::string& text) { keys("-l " + quote(text)); }

    VtScreen capture() {
        VtScreen vt(80, 25);
        vt.captureMode = true;
        vt.feed(run(tmux("capture-pane -p -e -N -t 0")));
        return vt;
    }
    std::string paneRow(VtScreen& vt, int row) {  // UTF-8 text of a 1-based row
        std::string s;
        for (int x = 0; x < 80; ++x) appendUtf8(s, vt.at(x, row - 1).ch);
        return s;
    }
    std::string utf8Of(const std::string& cp437) {
        std::string s;
        for (char c : cp437) appendCellCharacter(s, uint8_t(c), true);
        return s;
    }
    bool paneShows(int row, const std::string& cp437) {
        return waitUntil(deadlineMs, [&] {
            VtScreen vt = capture();
            return paneRow(vt, row).find(utf8Of(cp437)) != std::string::npos;
        });
    }
    // Waits until the pane shows the page held here, cell for cell; reports the cells that
    // still differ at the deadline.
    void expectPaneShowsHeldPage(const char* screen) {
        std::vector<std::string> differences;
        bool same = waitUntil(deadlineMs, [&] {
            differences.clear();
            VtScreen vt = capture();
            std::vector<ExpectedCell> page = heldPage();
            for (int i = 0; i < 80 * 25; ++i) {
                const VtCell& got = vt.cells[size_t(i)];
                if (got == page[size_t(i)].cell) continue;
                char line[160];
                std::snprintf(line, sizeof line, "row %d col %d: page %d/0x%02X, pane U+%04X fore %d back %d blink %d",
                              i / 80 + 1, i % 80 + 1, page[size_t(i)].ch, page[size_t(i)].attribute, unsigned(got.ch),
                              got.fore, got.back, int(got.blink));
                differences.push_back(line);
            }
            return differences.empty();
        });
        std::string report;
        for (size_t k = 0; k < differences.size() && k < 12; ++k) report += differences[k] + "\n";
        EXPECT_TRUE(same) << screen << ": " << differences.size() << " cells differ\n"
                          << report << readFile(dir + "/stderr");
    }
    // The pid of the program: the pane's shell's child.
    int programPid() {
        std::string shell = run(tmux("display-message -p -t 0 '#{pane_pid}'"));
        int pid = 0;
        waitUntil(deadlineMs, [&] {
            std::string children = readFile("/proc/" + std::to_string(std::atoi(shell.c_str())) + "/task/" +
                                            std::to_string(std::atoi(shell.c_str())) + "/children");
            pid = std::atoi(children.c_str());
            return pid > 0;
        });
        return pid;
    }
    // Types text to the pane and to the dialogue held here.
    void typeToBoth(const std::string& text) {
        type(text);
        typeHere(text);
    }
    // Waits until the held page and the pane show text on 1-based row r, then compares them.
    void expectBothShow(int r, const std::string& text, const char* screen) {
        ASSERT_TRUE(heldShows(r, text));
        ASSERT_TRUE(paneShows(r, text)) << readFile(dir + "/stderr");
        expectPaneShowsHeldPage(screen);
    }
    // Waits for the program's end: exit code 0 (or the one given), and the terminal's settings as
    // they were before.
    void expectEndWithSettingsRestored(int code = 0) {
        ASSERT_TRUE(waitUntil(deadlineMs, [&] {
            struct stat s {};
            return stat((dir + "/after").c_str(), &s) == 0 && s.st_size > 0;
        })) << readFile(dir + "/stderr");
        EXPECT_EQ(readFile(dir + "/code"), std::to_string(code) + "\n");
        std::string before = readFile(dir + "/before"), after = readFile(dir + "/after");
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(after, before) << "the terminal's settings were not put back";
    }

    // True when no row of the pane shows text (UTF-8).
    bool paneLacks(const std::string& text) {
        VtScreen vt = capture();
        for (int r = 1; r <= 25; ++r)
            if (paneRow(vt, r).find(text) != std::string::npos) return false;
        return true;
    }
    // Waits until some row of the pane shows text (UTF-8).
    bool paneShowsAnywhere(const std::string& text) {
        return waitUntil(deadlineMs, [&] { return !paneLacks(text); });
    }

    // An interactive bash in a new pane, at its prompt, with job control; the program's printer
    // points at a socket that does not exist.
    void startShell() {
        std::string shell = "env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 PS1='prompt$ ' CUPS_SERVER=" + dir +
                            "/no-cups.sock bash --norc --noprofile -i";
        run(tmux("new-session -d -s 0 -x 80 -y 25 " + quote(shell)));
        ASSERT_TRUE(paneShowsAnywhere("prompt$"));
    }
    // Types a command line to the shell and presses Enter.
    void command(const std::string& line) {
        type(line);
        keys("Enter");
    }
    // The program's pid, found by its command line among the pane's processes.
    int programPidByName() {
        int pid = 0;
        waitUntil(deadlineMs, [&] {
            std::string found = run("pgrep -n -f -- " + quote("^" + std::string(HELIOX4_PROGRAM) + " --terminal"));
            pid = std::atoi(found.c_str());
            return pid > 0;
        });
        return pid;
    }
    bool processGone(int pid) {
        return waitUntil(deadlineMs, [&] {
            std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
            return stat.empty() || stat.find(") Z ") != std::string::npos;
        });
    }

    std::string dir, socket;
    pid_t server = -1;
};

TEST_F(TerminalEndToEnd, WorkedExampleScreensMatchThePageAndTheTerminalIsPutBack) {
    startHeldDialogue();
    ASSERT_NO_FATAL_FAILURE(startPane());
    ASSERT_NO_FATAL_FAILURE(expectBothShow(11, formPrompt, "the form"));

    // The worked example: Madrid, latitude 40, 21 June, plane facing south at 30 degrees.
    const std::vector<std::string> values = {"Madrid", "40", "21", "6", "0", "30", "0.2", "0.5"};
    for (const std::string& v : values) {
        type(v);
        keys("Enter");
        typeHere(v + "\r");
    }
    ASSERT_NO_FATAL_FAILURE(expectBothShow(22, "correctos (S/N)", "the confirmation"));
    typeToBoth("s");
    ASSERT_NO_FATAL_FAILURE(expectBothShow(22, "Desea imprimir", "the result table"));
    typeToBoth("n");
    ASSERT_NO_FATAL_FAILURE(expectBothShow(22, "otros c\xA0lculos", "the question for another calculation"));
    typeToBoth("n");
    ASSERT_NO_FATAL_FAILURE(expectBothShow(25, "Press any key to continue", "the end"));

    keys("Space");
    ASSERT_NO_FATAL_FAILURE(expectEndWithSettingsRestored());
    EXPECT_EQ(readFile(dir + "/stderr"), "");
    // Back on the main screen: the program's page is gone from the pane.
    VtScreen after = capture();
    EXPECT_EQ(paneRow(after, 25).find("Press any key"), std::string::npos);
}

TEST_F(TerminalEndToEnd, SigtermDuringInputPutsTheTerminalBack) {
    ASSERT_NO_FATAL_FAILURE(startAtTheForm());
    type("Madr");
    ASSERT_TRUE(paneShows(11, "? Madr"));
    int pid = programPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ASSERT_NO_FATAL_FAILURE(expectEndWithSettingsRestored(128 + SIGTERM));
}

TEST_F(TerminalEndToEnd, CtrlCIsBreakAndEndsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(startAtTheForm());
    keys("C-c");
    ASSERT_NO_FATAL_FAILURE(expectEndWithSettingsRestored());
    VtScreen vt = capture();
    EXPECT_EQ(paneRow(vt, 25).find("Press any key"), std::string::npos) << "Break asks no key";
}

// Started with no display and on a terminal, heliox4 runs there by itself and says so.
TEST_F(TerminalEndToEnd, WithoutADisplayItStartsInTheTerminalItself) {
    ASSERT_NO_FATAL_FAILURE(startAtTheForm("", "-u DISPLAY"));
    EXPECT_EQ(readFile(dir + "/stderr"),
              "heliox4: no usable display (DISPLAY is not set (no X display to show it on)): running in this terminal\n");
    keys("C-c");
    ASSERT_NO_FATAL_FAILURE(expectEndWithSettingsRestored());
}

// The worked example pasted at once, 31 keys more than the key queue's 15: every key reaches its
// field, in order, and the program asks for the confirmation.
TEST_F(TerminalEndToEnd, APasteOfTheWholeWorkedExampleLosesNoKey) {
    ASSERT_NO_FATAL_FAILURE(startAtTheForm());
    run(tmux("set-buffer " + quote("Cadiz\n36.5\n21\n6\n0\n30\n0.2\n0.5\n")));
    run(tmux("paste-buffer -p -t 0"));  // bracketed, as the terminal asked for it
    ASSERT_TRUE(paneShows(22, "correctos (S/N)")) << readFile(dir + "/stderr");
    const std::vector<std::pair<int, std::string>> fields = {
        {11, "? Cadiz"}, {12, "? 36.5"}, {13, "? 21"}, {14, "? 6"}, {15, "? 0 "}, {16, "? 30"}, {17, "? 0.2"}, {18, "? 0.5"}};
    for (const auto& [row, text] : fields) EXPECT_TRUE(paneShows(row, text)) << "row " << row;
    keys("C-c");
    ASSERT_NO_FATAL_FAILURE(expectEndWithSettingsRestored());
}

// Ctrl+Z under a parent that is no job-control shell (bash -c, itself a job of an interactive
// shell): the whole job stops, the shell takes the terminal, fg brings the screen back, and the
// parent goes on after the program ends.
TEST_F(TerminalEndToEnd, CtrlZUnderBashDashCStopsTheJobAndFgComesBack) {
    std::string script = "env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 PS1='prompt$ ' CUPS_SERVER=" + dir +
                         "/no-cups.sock bash --norc --noprofile -i";
    run(tmux("new-session -d -s 0 -x 80 -y 25 " + quote(script)));
    ASSERT_TRUE(paneShowsAnywhere("prompt$"));
    type("bash -c " + quote(std::string(HELIOX4_PROGRAM) + " --terminal; echo after $?"));
    keys("Enter");
    ASSERT_TRUE(paneShows(11, formPrompt));
    type("Cadiz");
    ASSERT_TRUE(paneShows(11, "? Cadiz"));
    keys("C-z");
    ASSERT_TRUE(paneShowsAnywhere("Stopped")) << "the job did not stop: the session hangs";
    type("fg");
    keys("Enter");
    ASSERT_TRUE(paneShows(11, "? Cadiz")) << "the screen did not come back";
    keys("C-c");
    EXPECT_TRUE(paneShowsAnywhere("after 0"));
}

// A terminal without an alternate screen: after the end the shell writes on a clean screen,
// not into the form.
TEST_F(TerminalEndToEnd, WithoutAnAlternateScreenTheEndLeavesACleanScreen) {
    for (const char* term : {"vt100", "vt220", "linux"}) {
        SCOPED_TRACE(term);
        ASSERT_NO_FATAL_FAILURE(startAtTheForm("--terminal", "", term));
        keys("C-c");
        ASSERT_NO_FATAL_FAILURE(expectEndWithSettingsRestored());
        EXPECT_TRUE(paneLacks("Localidad")) << "the form stays on the screen";
        run(tmux("kill-session -t 0"));
        ASSERT_TRUE(waitUntil(deadlineMs, [&] {
            int status = 0;
            run(tmux("has-session -t 0 2>/dev/null"), &status);
            return status != 0;
        }));
    }
}

// Signals from outside, not only the three a desktop sends: each gives the terminal back (its
// settings, the main screen) and ends with 128 + N, so that a script can tell it from an end.
TEST_F(TerminalEndToEnd, EveryEndingSignalGivesTheTerminalBackWithItsStatus) {
    for (int signalNumber : {SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGHUP, SIGTERM}) {
        SCOPED_TRACE(signalNumber);
        ASSERT_NO_FATAL_FAILURE(startAtTheForm());
        int pid = programPid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, signalNumber), 0);
        ASSERT_NO_FATAL_FAILURE(expectEndWithSettingsRestored(128 + signalNumber));
        EXPECT_TRUE(paneLacks("Localidad")) << "still on the program's screen";
        run(tmux("kill-session -t 0"));
        ASSERT_TRUE(waitUntil(deadlineMs, [&] {
            int status = 0;
            run(tmux("has-session -t 0 2>/dev/null"), &status);
            return status != 0;
        }));
    }
}

// A stray write over the page (wall, a background job): Ctrl+L draws it all again.
TEST_F(TerminalEndToEnd, CtrlLRepaintsAfterAStrayWrite) {
    ASSERT_NO_FATAL_FAILURE(startAtTheForm());
    type("Cad");
    ASSERT_TRUE(paneShows(11, "? Cad"));
    std::string tty = run(tmux("display-message -p -t 0 '#{pane_tty}'"));
    while (!tty.empty() && tty.back() == '\n') tty.pop_back();
    ASSERT_FALSE(tty.empty());
    run("printf '\\033[H\\033[2JBroadcast message from root' > " + quote(tty));
    ASSERT_TRUE(paneShowsAnywhere("Broadcast message"));
    ASSERT_TRUE(paneLacks("Localidad")) << "the stray write did not wipe the page";
    keys("C-l");
    EXPECT_TRUE(paneShows(11, "? Cad"));
    EXPECT_TRUE(waitUntil(deadlineMs, [&] { return paneLacks("Broadcast"); }));
    keys("C-c");
    ASSERT_NO_FATAL_FAILURE(expectEndWithSettingsRestored());
}

// kill %1 on a job suspended with Ctrl+Z ends it (bash continues the job after the signal): the
// program does not take the terminal back from the background, so it is not stopped again, and
// the terminal stays as the suspension left it, the shell's.
TEST_F(TerminalEndToEnd, KillOfASuspendedJobEndsItAndLeavesTheTerminalAsItWas) {
    ASSERT_NO_FATAL_FAILURE(startShell());
    command("stty -g > " + dir + "/before; " + HELIOX4_PROGRAM + " --terminal");
    ASSERT_TRUE(paneShows(11, formPrompt));
    const int pid = programPidByName();
    ASSERT_GT(pid, 0);
    keys("C-z");
    ASSERT_TRUE(paneShowsAnywhere("Stopped")) << "the job did not stop";
    command("kill %1");
    EXPECT_TRUE(processGone(pid)) << "kill %1 did not end the suspended job";
    command("jobs -l; stty -g > " + dir + "/after");
    EXPECT_TRUE(paneShowsAnywhere("Terminated")) << "the job was not ended by SIGTERM";
    ASSERT_TRUE(waitUntil(deadlineMs, [&] { return !readFile(dir + "/after").empty(); }));
    EXPECT_EQ(readFile(dir + "/after"), readFile(dir + "/before")) << "the terminal's settings changed";
    EXPECT_TRUE(paneLacks("Localidad")) << "the program's screen came back from the background";
}

// Suspended, then continued in the background (bg): the program waits for fg without touching
// the terminal (the shell stays usable), a SIGTERM sent to it there ends it by that signal, and
// fg after bg gives the screen back.
TEST_F(TerminalEndToEnd, InTheBackgroundItWaitsForFgAndASigtermEndsIt) {
    ASSERT_NO_FATAL_FAILURE(startShell());
    command("stty -g > " + dir + "/before; " + HELIOX4_PROGRAM + " --terminal");
    ASSERT_TRUE(paneShows(11, formPrompt));
    type("Cad");
    ASSERT_TRUE(paneShows(11, "? Cad"));
    keys("C-z");
    ASSERT_TRUE(paneShowsAnywhere("Stopped"));
    command("bg; echo in-background");
    ASSERT_TRUE(paneShowsAnywhere("in-background"));
    // Still running, and still the shell's terminal: a command runs and shows its output.
    command("jobs -l; echo shell-answers");
    EXPECT_TRUE(paneShowsAnywhere("Running"));
    EXPECT_TRUE(paneShowsAnywhere("shell-answers"));
    command("fg");
    ASSERT_TRUE(paneShows(11, "? Cad")) << "fg after bg did not bring the screen back";
    keys("C-z");
    ASSERT_TRUE(waitUntil(deadlineMs, [&] { return paneLacks("Localidad"); }));
    command("bg; echo in-background-again");
    ASSERT_TRUE(paneShowsAnywhere("in-background-again"));
    const int pid = programPidByName();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_TRUE(processGone(pid)) << "SIGTERM in the background did not end it";
    // The shell tells of the job's end before its next prompt.
    command("stty -g > " + dir + "/after; echo checked");
    ASSERT_TRUE(paneShowsAnywhere("checked"));
    EXPECT_TRUE(paneShowsAnywhere("Terminated")) << "the job was not ended by SIGTERM";
    EXPECT_EQ(readFile(dir + "/after"), readFile(dir + "/before")) << "the terminal's settings changed";
}

// An ending signal is raised again with its default action once the terminal is back, so a
// calling shell sees the program die by it: bash -c stops its script after a SIGINT to the job
// (NEXT never runs), and the shell above reports 130.
TEST_F(TerminalEndToEnd, ASigintToTheJobStopsTheScriptThatRanIt) {
    ASSERT_NO_FATAL_FAILURE(startShell());
    // The script's NEXT is typed as NE""XT, so that only its output shows NEXT.
    command("stty -g > " + dir + "/before; bash -c " +
            quote(std::string(HELIOX4_PROGRAM) + " --terminal; echo NE\"\"XT"));
    ASSERT_TRUE(paneShows(11, formPrompt));
    const int pid = programPidByName();
    ASSERT_GT(pid, 0);
    const pid_t job = getpgid(pid);
    ASSERT_GT(job, 1);
    ASSERT_EQ(kill(-job, SIGINT), 0);
    ASSERT_TRUE(processGone(pid));
    ASSERT_TRUE(waitUntil(deadlineMs, [&] { return getpgid(pid) < 0 && kill(-job, 0) != 0; }))
        << "the script is still running";
    command("echo status=$?; stty -g > " + dir + "/after");
    EXPECT_TRUE(paneShowsAnywhere("status=130"));
    EXPECT_TRUE(paneLacks("NEXT")) << "the script went on as if the program had ended by itself";
    ASSERT_TRUE(waitUntil(deadlineMs, [&] { return !readFile(dir + "/after").empty(); }));
    EXPECT_EQ(readFile(dir + "/after"), readFile(dir + "/before")) << "the terminal was not put back";
}

// With no display and no usable terminal, one message names what is missing on each side and
// the fixes that apply there, and none suggests an option that would fail for the same reason.
TEST_F(TerminalEndToEnd, NoDisplayAndNoUsableTerminalGiveOneMessageWithTheFixesThatApply) {
    struct Case {
        const char* name;
        std::string options, term, terminalLine;
    };
    const Case cases[] = {
        {"an unknown terminal type", "", "heliox-no-such-type",
         "the terminal type 'heliox-no-such-type' is not in this machine's terminfo database: install ncurses-term "
         "(apt install ncurses-term), or start it with TERM=xterm-256color\n"},
        {"standard input not a terminal", "< /dev/null", "tmux-256color",
         "standard input and output are not a terminal, so start it from a terminal with neither of them "
         "redirected\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startPane(c.options, "-u DISPLAY", c.term));
        ASSERT_NO_FATAL_FAILURE(expectEndWithSettingsRestored(1));
        const std::string said = readFile(dir + "/stderr");
        EXPECT_EQ(said, "heliox4: no window and no terminal to run in: no usable display (DISPLAY is not set (no X "
                        "display to show it on)), so run it where an X display with OpenGL is at hand or set "
                        "DISPLAY to one (ssh -X forwards one over SSH); and " + c.terminalLine);
        EXPECT_EQ(said.find("--terminal"), std::string::npos);
        EXPECT_EQ(said.find("--window"), std::string::npos);
        run(tmux("kill-session -t 0"));
        ASSERT_TRUE(waitUntil(deadlineMs, [&] {
            int status = 0;
            run(tmux("has-session -t 0 2>/dev/null"), &status);
            return status != 0;
        }));
    }
}

// In the C locale (ASCII) on a UTF-8 terminal, a letter typed as UTF-8 is typed as its code page
// 437 letter: the place keeps its a (shown as a, the ASCII stand-in), where the bytes were lost.
TEST_F(TerminalEndToEnd, UtfEightLettersAreTypedInTheCLocale) {
    ASSERT_NO_FATAL_FAILURE(startAtTheForm("--terminal", "", "tmux-256color", "C"));
    type("C\xC3\xA1" "diz");
    EXPECT_TRUE(paneShows(11, "? Cadiz ")) << readFile(dir + "/stderr");
    keys("C-c");
    ASSERT_NO_FATAL_FAILURE(expectEndWithSettingsRestored());
}

}  // namespace
