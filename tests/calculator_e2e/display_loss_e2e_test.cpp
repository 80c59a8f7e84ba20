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

#include "e2e_harness.h"
#include "pdf_queue.h"

namespace {

constexpr int startTimeoutMs = 15000;
constexpr int screenTimeoutMs = 5000;

const std::vector<std::string> workedExample = {"Madrid", "40", "21", "6", "0", "30", "0.2", "0.5"};

std::string lostLine(const std::string& display) { return "heliox4: lost the connection to the display " + display + "\n"; }

class DisplayLoss : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xServerAvailable()) GTEST_SKIP() << "Xvfb is not installed";
    }
    void TearDown() override {
        killProgram(&program);
        stopXServer(&server);
        queue.stop();
        unsetenv("CUPS_SERVER");
    }
    void startAtTheForm() {
        ASSERT_TRUE(startXServer(&server));
        program = launchProgram(server, HELIOX4_PROGRAM, {});
        window = waitForWindow(server, "Untitled", startTimeoutMs);
        ASSERT_NE(window, 0u) << readFile(program.stderrPath);
        runOnDisplay(server, "xdotool windowmove --sync " + std::to_string(window) + " 0 0");
        runOnDisplay(server, "xdotool mousemove 320 200");
        ASSERT_TRUE(waitForText(11, "Localidad y pais :  ?"));
    }
    std::string row(int r) {
        Image image;
        if (!screenshot(server, window, &image) || image.width < 640 || image.height < 400) return {};
        return cellText(readCells(image, 0, 0, 80, 25), 80, r - 1);
    }
    bool waitForText(int r, const std::string& text) {
        return waitUntil(screenTimeoutMs, [&] { return row(r).find(text) != std::string::npos; });
    }
    void key(const std::string& name) { runOnDisplay(server, "xdotool key " + name); }
    void enterValues(const std::vector<std::string>& values) {
        for (size_t i = 0; i < values.size(); ++i) {
            runOnDisplay(server, "xdotool type --delay 20 '" + values[i] + "'");
            key("Return");
            const int r = 12 + int(i) > 18 ? 22 : 12 + int(i);
            ASSERT_TRUE(waitForText(r, 12 + int(i) > 18 ? "correctos (S/N)" : "? ")) << "after field " << i;
        }
    }
    // Kills the X server under the program, as a crash of the server or the end of the session
    // does. After SIGKILL the server leaves its socket and lock file: they are removed.
    void killServer(int signalNumber) {
        ASSERT_EQ(kill(server.pid, signalNumber), 0);
        const std::string number = server.display.substr(1);
        stopXServer(&server);  // reaps it
        unlink(("/tmp/.X11-unix/X" + number).c_str());
        unlink(("/tmp/.X" + number + "-lock").c_str());
    }
    int completedJobs() {
        const std::string done = queue.lpstat("-W completed -o " + queue.queue);
        int jobs = 0;
        for (size_t at = done.find(queue.queue + "-"); at != std::string::npos; at = done.find(queue.queue + "-", at + 1))
            ++jobs;
        return jobs;
    }

    XServer server;
    RunningProgram program;
    unsigned long window = 0;
    PdfQueue queue;
};

// The report is printed and waits for the idle flush; the X server dies: the exit sequence
// sends the page, and the program ends with code 1 and one line.
TEST_F(DisplayLoss, ServerKilledWithAReportWaitingSendsItAndEndsWithCodeOne) {
    ASSERT_TRUE(queue.start()) << queue.failure;
    useServer(queue.server);  // heliox4 inherits CUPS_SERVER
    ASSERT_NO_FATAL_FAILURE(startAtTheForm());
    const std::string display = server.display;
    ASSERT_NO_FATAL_FAILURE(enterValues(workedExample));
    key("s");
    ASSERT_TRUE(waitForText(22, "Desea imprimir"));
    key("s");
    ASSERT_TRUE(waitForText(22, "otros c\xA0lculos"));
    EXPECT_EQ(findPdf(queue.pdfDir), "") << "the report was sent before the page was idle";
    const auto printed = std::chrono::steady_clock::now();

    ASSERT_NO_FATAL_FAILURE(killServer(SIGKILL));
    int code = -1;
    ASSERT_TRUE(waitForExit(&program, 30000, &code)) << "still running after the display went away";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - printed).count();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(readFile(program.stderrPath), lostLine(display));
    EXPECT_LT(seconds, 10.0) << "the idle flush, not the exit sequence, may have sent the report";

    EXPECT_TRUE(waitUntil(60000, [&] { return !findPdf(queue.pdfDir).empty() && completedJobs() >= 1; }))
        << queue.lpstat("-l -W all -o");
    EXPECT_EQ(completedJobs(), 1) << queue.lpstat("-W all -o");
}

// With the form waiting for a value, the server ends (SIGTERM: it closes its clients) or dies
// (SIGKILL): code 1, the one line, no abort and nothing printed.
TEST_F(DisplayLoss, ServerGoneWhileTheFormWaitsEndsWithCodeOne) {
    for (int signalNumber : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signalNumber);
        ASSERT_NO_FATAL_FAILURE(startAtTheForm());
        const std::string display = server.display;
        runOnDisplay(server, "xdotool type --delay 20 'Madr'");
        ASSERT_NO_FATAL_FAILURE(killServer(signalNumber));
        int code = -1;
        ASSERT_TRUE(waitForExit(&program, 20000, &code)) << "still running after the display went away";
        EXPECT_EQ(code, 1);
        EXPECT_EQ(readFile(program.stderrPath), lostLine(display));
    }
}

// heliox4 started where no window can be had: one line naming the display and the reason,
// code 1, within moments.
TEST(NoDisplay, OneLineNamingTheDisplayAndTheReasonThenCodeOne) {
    // A display number nobody serves.
    int unused = 190;
    struct stat st;
    while (unused < 400 && stat(("/tmp/.X11-unix/X" + std::to_string(unused)).c_str(), &st) == 0) ++unused;
    const std::string dead = ":" + std::to_string(unused);
    struct Case {
        std::string environment, expected;
    };
    const std::string hint = "; heliox4 --terminal runs it in a terminal\n";
    std::vector<Case> cases = {
        {"env -u DISPLAY", "heliox4: cannot open the window: DISPLAY is not set (no X display to show it on)" + hint},
        {"env DISPLAY=" + dead,
         "heliox4: cannot open the window on the display " + dead + ": no X server answers there, or it refused the connection" + hint},
    };
    XServer noGl;
    if (xServerAvailable() && startXServer(&noGl, {"-extension", "GLX"}))
        cases.push_back({"env DISPLAY=" + noGl.display, "heliox4: cannot open the window on the display " + noGl.display +
                                                            ": the X server offers no OpenGL (GLX) on its 24-bit screen" + hint});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        int status = -1;
        const std::string out =
            run(c.environment + " timeout 30 " HELIOX4_PROGRAM " 2>&1 >/dev/null; echo \"exit $?\"", &status);
        EXPECT_EQ(out, c.expected + "exit 1\n");
    }
    stopXServer(&noGl);
    // The information options need no display.
    EXPECT_EQ(run("env -u DISPLAY " HELIOX4_PROGRAM " --version >/dev/null 2>&1; echo $?"), "0\n");
}

}  // namespace
