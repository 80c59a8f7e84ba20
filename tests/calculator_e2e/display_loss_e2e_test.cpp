// SPDX-License-Identifier: GPL-2.0-or-later
// The display going away and never being there: heliox4 under a private Xvfb whose server is
// killed under it (with a report waiting for the printer, and with the form idle), and started
// with no display, a display nobody serves and one without OpenGL. Each ends with code 1 and one
// line on stderr; a waiting report still reaches the printer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "calculator_e2e_support.h"

namespace {

std::string lostLine(const std::string& display) { return "heliox4: lost the connection to the display " + display + "\n"; }

class DisplayLoss : public ::testing::Test {
protected:
    void TearDown() override {
        stopCalculator(&calc);
        queue.stop();
        unsetenv("CUPS_SERVER");
    }
    // Kills the X server under the program, as a crash of the server or the end of the session
    // does. After SIGKILL the server leaves its socket and lock file: they are removed.
    void killServer(int signalNumber) {
        ASSERT_EQ(kill(calc.server.pid, signalNumber), 0);
        const std::string number = calc.server.display.substr(1);
        stopXServer(&calc.server);  // reaps it
        unlink(("/tmp/.X11-unix/X" + number).c_str());
        unlink(("/tmp/.X" + number + "-lock").c_str());
    }

    Calculator calc;
    PdfQueue queue;
};

// The report is printed and waits for the idle flush; the X server dies: the exit sequence
// sends the page, and the program ends with code 1 and one line.
TEST_F(DisplayLoss, ServerKilledWithAReportWaitingSendsItAndEndsWithCodeOne) {
    ASSERT_TRUE(queue.start()) << queue.failure;
    useServer(queue.server);  // heliox4 inherits CUPS_SERVER
    ASSERT_NO_FATAL_FAILURE(startAtTheForm(&calc));
    const std::string display = calc.server.display;
    ASSERT_NO_FATAL_FAILURE(enterValues(calc, workedExample));
    ASSERT_NO_FATAL_FAILURE(confirmAndPrint(calc));
    EXPECT_EQ(findPdf(queue.pdfDir), "") << "the report was sent before the page was idle";
    const auto printed = std::chrono::steady_clock::now();

    ASSERT_NO_FATAL_FAILURE(killServer(SIGKILL));
    int code = -1;
    ASSERT_TRUE(waitForExit(&calc.program, 30000, &code)) << "still running after the display went away";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - printed).count();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(readFile(calc.program.stderrPath), lostLine(display));
    EXPECT_LT(seconds, 10.0) << "the idle flush, not the exit sequence, may have sent the report";

    EXPECT_NE(waitForPrintedPdf(queue), "") << queue.lpstat("-l -W all -o");
    EXPECT_EQ(completedJobs(queue), 1) << queue.lpstat("-W all -o");
}

// With the form waiting for a value, the server ends (SIGTERM: it closes its clients) or dies
// (SIGKILL): code 1, the one line, no abort and nothing printed.
TEST_F(DisplayLoss, ServerGoneWhileTheFormWaitsEndsWithCodeOne) {
    for (int signalNumber : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signalNumber);
        ASSERT_NO_FATAL_FAILURE(startAtTheForm(&calc));
        const std::string display = calc.server.display;
        type(calc, "Madr");
        ASSERT_NO_FATAL_FAILURE(killServer(signalNumber));
        int code = -1;
        ASSERT_TRUE(waitForExit(&calc.program, 20000, &code)) << "still running after the display went away";
        EXPECT_EQ(code, 1);
        EXPECT_EQ(readFile(calc.program.stderrPath), lostLine(display));
    }
}

// heliox4 started where no window can be had, and with no terminal either (its output goes to
// /dev/null): one line naming the display and the reason, what the terminal lacks, and the fixes
// that apply (never --terminal, which would fail as well), code 1, within moments. With --window
// the window's own line, which offers no terminal either.
TEST(NoDisplay, OneLineNamingTheDisplayAndTheReasonThenCodeOne) {
    // A display number nobody serves.
    int unused = 190;
    struct stat st;
    while (unused < 400 && stat(("/tmp/.X11-unix/X" + std::to_string(unused)).c_str(), &st) == 0) ++unused;
    const std::string dead = ":" + std::to_string(unused);
    struct Case {
        std::string environment, options, expected;
    };
    const std::string fixes =
        ", so run it where an X display with OpenGL is at hand or set DISPLAY to one (ssh -X forwards one over SSH); "
        "and standard input and output are not a terminal, so start it from a terminal with neither of them "
        "redirected\n";
    const std::string nowhere = "heliox4: no window and no terminal to run in: no usable display";
    std::vector<Case> cases = {
        {"env -u DISPLAY", "", nowhere + " (DISPLAY is not set (no X display to show it on))" + fixes},
        {"env DISPLAY=" + dead, "",
         nowhere + " " + dead + " (no X server answers there, or it refused the connection)" + fixes},
        {"env -u DISPLAY", " --window", "heliox4: cannot open the window: DISPLAY is not set (no X display to show it on)\n"},
    };
    ASSERT_TRUE(xServerAvailable()) << "Xvfb is not installed (scripts/test installs it)";
    XServer noGl;
    ASSERT_TRUE(startXServer(&noGl, {"-extension", "GLX"}));
    cases.push_back({"env DISPLAY=" + noGl.display, "",
                     nowhere + " " + noGl.display + " (the X server offers no OpenGL (GLX) on its 24-bit screen)" + fixes});
    // A program that hangs instead is ended, and fails the comparison.
    const std::string timeout = "timeout " + std::to_string(scaledTimeoutMs(10000) / 1000) + " ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment + c.options);
        int status = -1;
        const std::string out = run(c.environment + " " + timeout + HELIOX4_PROGRAM + c.options +
                                        " 2>&1 >/dev/null; echo \"exit $?\"", &status);
        EXPECT_EQ(out, c.expected + "exit 1\n");
    }
    stopXServer(&noGl);
    // The information options need no display.
    EXPECT_EQ(run("env -u DISPLAY " HELIOX4_PROGRAM " --version >/dev/null 2>&1; echo $?"), "0\n");
}

}  // namespace
