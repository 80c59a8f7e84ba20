// SPDX-License-Identifier: GPL-2.0-or-later
// The calculator end to end: the real heliox4 in a real window under Xvfb, typed at with
// xdotool, its screens read back from screenshots cell by cell.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "calculator_e2e_support.h"

namespace {

class CalculatorEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startAtTheForm(&calc)); }
    void TearDown() override { stopCalculator(&calc); }
    Calculator calc;
};

TEST_F(CalculatorEndToEnd, TitleScreenAndConfirmationOfTheTypedValues) {
    std::vector<ScreenCell> cells = screen(calc);
    ASSERT_EQ(cells.size(), 80u * 25) << "the screen could not be read";
    EXPECT_EQ(row(cells, 2).substr(58, 16), " HELIOX4 2.1/95 ");
    EXPECT_EQ(row(cells, 3).substr(5, 66), "   ESTE PROGRAMA CALCULA LA RADIACION INCIDENTE SOBRE UN PLANO CON");
    EXPECT_EQ(row(cells, 13).substr(5, 35), "           D\xA1" "a del mes a calcular :");
    // The version label is white on green, the frame white on blue.
    EXPECT_EQ(cells[1 * 80 + 59], canonicalCell('H', 15, 2));
    EXPECT_EQ(cells[2 * 80 + 4], canonicalCell(179, 15, 1));

    ASSERT_NO_FATAL_FAILURE(enterValues(calc, workedExample));
    cells = screen(calc);
    ASSERT_EQ(cells.size(), 80u * 25) << "the screen could not be read";
    EXPECT_EQ(row(cells, 11).substr(42, 8), "? Madrid");
    EXPECT_EQ(row(cells, 18).substr(42, 5), "? 0.5");
    EXPECT_EQ(row(cells, 22).substr(17, 46), " Los valores introducidos son correctos (S/N) ");
    EXPECT_EQ(cells[21 * 80 + 17], canonicalCell(' ', 8, 7));
    EXPECT_EQ(cells[21 * 80 + 18], canonicalCell('L', 8, 7));

    // N redraws the texts, blanks the fields and the bar, and asks again from the first field.
    keys(calc, "n");
    ASSERT_TRUE(waitUntil(screenTimeoutMs, [&] {
        std::vector<ScreenCell> c = screen(calc);
        return row(c, 12).substr(42, 27) == std::string(27, ' ') && row(c, 11).substr(42, 3) == "? " + std::string(1, ' ');
    }));
    cells = screen(calc);
    EXPECT_EQ(row(cells, 22).substr(17, 46), std::string(46, ' '));
    EXPECT_EQ(row(cells, 11).substr(5, 35), "                 Localidad y pais :");
}

TEST_F(CalculatorEndToEnd, ResultScreenOfTheWorkedExample) {
    ASSERT_NO_FATAL_FAILURE(enterValues(calc, workedExample));
    ASSERT_NO_FATAL_FAILURE(press(calc, "s", 22, "Desea imprimir los resultados"));
    std::vector<ScreenCell> cells = screen(calc);
    EXPECT_EQ(row(cells, 17).substr(1, 76),
              "\xB3 12 \xB3   238.8   385.4     8.7  632.9\xB3\xB3 24 \xB3     0.0     0.0     0.0    0.0\xB3");
    EXPECT_EQ(row(cells, 19).substr(1, 76),
              " Radiaci\xA2n global         Total diario\xB3 15 \xB3  1905.9  3542.2    79.8 5527.9\xB3");
    EXPECT_EQ(row(cells, 20).substr(2, 16), "  19.90 MJ/m\xFD" "dia");
    EXPECT_EQ(row(cells, 2).substr(2, 71), "                  RADIACION SOLAR HORARIA EN (W/m\xFD)                    ");
}

TEST_F(CalculatorEndToEnd, AnotherCalculationStartsFromABlankFormAndNoEndsAfterAKey) {
    ASSERT_NO_FATAL_FAILURE(enterValues(calc, workedExample));
    ASSERT_NO_FATAL_FAILURE(press(calc, "s", 22, "Desea imprimir"));
    ASSERT_NO_FATAL_FAILURE(press(calc, "n", 22, "Desea realizar otros c\xA0lculos"));
    ASSERT_NO_FATAL_FAILURE(press(calc, "s", 11, "Localidad y pais :  ? "));
    std::vector<ScreenCell> cells = screen(calc);
    for (int r = 12; r <= 18; ++r) EXPECT_EQ(row(cells, r).substr(42, 27), std::string(27, ' ')) << r;
    EXPECT_EQ(row(cells, 25), std::string(80, ' '));

    ASSERT_NO_FATAL_FAILURE(enterValues(calc, {"Sevilla", "37.4", "1", "1", "0", "0", "0.2", "0.6"}));
    ASSERT_NO_FATAL_FAILURE(press(calc, "s", 22, "Desea imprimir"));
    ASSERT_NO_FATAL_FAILURE(press(calc, "n", 22, "otros c\xA0lculos"));
    ASSERT_NO_FATAL_FAILURE(press(calc, "n", 25, "Press any key to continue"));
    cells = screen(calc);
    ASSERT_EQ(cells.size(), 80u * 25) << "the screen could not be read";
    EXPECT_EQ(row(cells, 25), "Press any key to continue" + std::string(55, ' '));
    EXPECT_EQ(cells[24 * 80], canonicalCell('P', 15, 1));
    int code = -1;
    EXPECT_TRUE(runsFor(&calc.program, 300, &code)) << "ended before a key was pressed";
    keys(calc, "space");
    ASSERT_TRUE(waitForExit(&calc.program, 5000, &code));
    EXPECT_EQ(code, 0);
}

TEST_F(CalculatorEndToEnd, ClosingTheWindowDuringInputEndsWithCodeZero) {
    type(calc, "Madr");
    ASSERT_TRUE(sendCloseRequest(calc.server, calc.window));
    int code = -1;
    ASSERT_TRUE(waitForExit(&calc.program, 5000, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readFile(calc.program.stderrPath).find("Press any key"), std::string::npos);
}

// Printing for real: the report goes to a private scheduler's PDF queue, and the PDF is read
// back glyph by glyph.
class CalculatorPrinting : public CalculatorEndToEnd {
protected:
    void SetUp() override {
        // The scheduler is part of what is tested: without it the test fails, it is not skipped.
        ASSERT_TRUE(queue.start()) << "no CUPS scheduler could be started: " << queue.failure;
        useServer(queue.server);  // heliox4 inherits CUPS_SERVER
        CalculatorEndToEnd::SetUp();
    }
    void TearDown() override {
        CalculatorEndToEnd::TearDown();
        queue.stop();
        unsetenv("CUPS_SERVER");
    }
    PdfQueue queue;
};

TEST_F(CalculatorPrinting, ReportReachesThePrinterWhenTheProgramEnds) {
    PrinterDevice geometry{};
    ASSERT_TRUE(printerGeometry(&geometry));

    ASSERT_NO_FATAL_FAILURE(enterValues(calc, workedExample));
    ASSERT_NO_FATAL_FAILURE(confirmAndPrint(calc));
    EXPECT_EQ(findPdf(queue.pdfDir), "") << "the report was sent before the page was idle";
    ASSERT_NO_FATAL_FAILURE(endWithCodeZero(&calc));
    PrintedPage page;
    ASSERT_NO_FATAL_FAILURE(readPrintedPage(queue, geometry, &page));
    const std::string rule(60, '=');
    std::vector<std::string> expected = {
        "",
        "",
        "----- Programa HELIOX4 --------------- Versi\xA2n 04/06/95 -----",
        "",
        "                 LOCALIDAD Y PAIS : Madrid",
        "                          LATITUD :  40.00",
        "           DIA DEL MES A CALCULAR :  21",
        "                   MES A CALCULAR :   6",
        "                           ACIMUT :   0.00",
        "                        PENDIENTE :  30.00",
        "           REFLECTANCIA DEL SUELO :   0.20",
        "                        COEF. KT  :   0.50",
        "",
        rule,
        "                  IRRADIACION  EN  W / M\xFD",
        "     HORA   :  DIRECTA  :   DIFUSA  : REFLEJADA :   TOTAL",
        rule,
    };
    size_t firstHour = expected.size() + 1;
    for (int h = 5; h <= 19; ++h) expected.push_back("");  // hour lines, checked below
    expected.push_back(rule);
    expected.push_back(":    15.00  :  1905.87  :  3542.21  :    79.85  :  5527.93");
    expected.push_back("    RADIACION GLOBAL DIARIA =   19.901 MJ/m2.dia");
    expected.push_back(rule);
    expected.push_back("");
    for (size_t r = 1; r <= expected.size(); ++r) {
        std::string got = printedRow(page, int(r));
        if (r >= firstHour && r < firstHour + 15) {
            char hour[16];
            std::snprintf(hour, sizeof hour, ": %8.2f  :", double(r - firstHour + 5));
            EXPECT_EQ(got.substr(0, 13), hour) << "row " << r;
        } else
            EXPECT_EQ(got, expected[r - 1]) << "row " << r;
    }
    EXPECT_EQ(printedRow(page, int(firstHour) + 7), ":    12.00  :   238.84  :   385.39  :     8.69  :   632.92");
}

// The end of the desktop session (SIGTERM), Ctrl+C in the terminal (SIGINT) and the terminal
// going away (SIGHUP) end the program through the close button's road, and then by the signal
// itself (a shell's status 128 + N), which tells a script it was ended from outside.
TEST_F(CalculatorEndToEnd, EndSignalsDuringInputEndWithTheirStatus) {
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        if (calc.program.pid <= 0) {
            ASSERT_NO_FATAL_FAILURE(startAtTheForm(&calc));
        }
        type(calc, "Madr");
        ASSERT_EQ(kill(calc.program.pid, signalNumber), 0);
        int code = -1;
        ASSERT_TRUE(waitForExit(&calc.program, 5000, &code));
        EXPECT_EQ(code, 128 + signalNumber);
        EXPECT_EQ(calc.program.endSignal, signalNumber) << "it exited instead of dying by the signal";
        EXPECT_EQ(readFile(calc.program.stderrPath), "");
    }
}

// Printing for real, then the session ends before the idle flush: the exit sequence sends the
// report, and the process ends with SIGTERM's status.
TEST_F(CalculatorPrinting, SigtermBeforeTheIdleFlushStillSendsTheReport) {
    ASSERT_NO_FATAL_FAILURE(enterValues(calc, workedExample));
    ASSERT_NO_FATAL_FAILURE(confirmAndPrint(calc));
    auto printed = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(calc.program.pid, SIGTERM), 0);
    int code = -1;
    ASSERT_TRUE(waitForExit(&calc.program, 10000, &code));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - printed).count();
    EXPECT_EQ(code, 128 + SIGTERM);
    EXPECT_LT(seconds, 10.0) << "the idle flush, not the exit sequence, may have sent the report";
    EXPECT_NE(waitForPrintedPdf(queue), "") << queue.lpstat("-l -W all -o");
    EXPECT_EQ(queue.lpstat("-W completed -o " + queue.queue).find(queue.queue + "-2"), std::string::npos)
        << "the report went out twice";
}

// The window closed while the idle flush is sending the report: the send is finished, nothing is
// sent twice, and the process ends with code 0.
TEST_F(CalculatorPrinting, ClosingTheWindowWhileThePageIsSentEndsWithThePageSent) {
    ASSERT_NO_FATAL_FAILURE(enterValues(calc, workedExample));
    ASSERT_NO_FATAL_FAILURE(confirmAndPrint(calc));
    // The idle flush starts 10 s after the print; close as soon as its job exists.
    bool jobSeen = waitUntil(20000, [&] { return queue.lpstat("-W all -o " + queue.queue).find(queue.queue + "-") != std::string::npos; });
    bool stillSending = queue.lpstat("-W completed -o " + queue.queue).find(queue.queue + "-") == std::string::npos;
    ASSERT_TRUE(sendCloseRequest(calc.server, calc.window));
    std::printf("job seen: %d, not completed yet when closed: %d\n", jobSeen, stillSending);
    int code = -1;
    ASSERT_TRUE(waitForExit(&calc.program, 10000, &code));
    EXPECT_EQ(code, 0);
    EXPECT_NE(waitForPrintedPdf(queue), "") << queue.lpstat("-l -W all -o");
    EXPECT_EQ(queue.lpstat("-W all -o " + queue.queue).find(queue.queue + "-2"), std::string::npos)
        << "the report went out twice";
}

// A scheduler that takes the connection and never answers holds the exit sequence's final send
// for about two seconds; a second signal ends the process at once, with the first one's status.
class CalculatorHungPrinter : public CalculatorEndToEnd {
protected:
    void SetUp() override {
        dir = makeRunSubfolder("hung");
        ASSERT_FALSE(dir.empty());
        listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s/cups.sock", dir.c_str());
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listener, 16), 0);
        useServer(address.sun_path);
        CalculatorEndToEnd::SetUp();
    }
    void TearDown() override {
        CalculatorEndToEnd::TearDown();
        for (int fd : taken) close(fd);
        if (listener >= 0) close(listener);
        unsetenv("CUPS_SERVER");
    }
    // Takes the connections waiting on the hung scheduler's socket and keeps them open, never
    // answered (to the program the same hang as a connection never taken); how many it took.
    int takeConnections() {
        int count = 0;
        pollfd waiting{listener, POLLIN, 0};
        while (poll(&waiting, 1, 0) > 0) {
            int fd = accept(listener, nullptr, nullptr);
            if (fd < 0) break;
            taken.push_back(fd);
            ++count;
        }
        return count;
    }
    std::string dir;
    int listener = -1;
    std::vector<int> taken;
};

TEST_F(CalculatorHungPrinter, OneSignalWaitsForTheFinalSendASecondEndsAtOnce) {
    struct Case {
        int first, second;  // second 0: one signal only
    };
    // The one-signal case comes first: how long the final send held its exit is the reference the
    // two-signal cases are measured against, on this machine under its present load.
    const Case cases[] = {{SIGTERM, 0}, {SIGINT, SIGINT}, {SIGHUP, SIGTERM}};
    double held = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        if (calc.program.pid <= 0) {
            ASSERT_NO_FATAL_FAILURE(startAtTheForm(&calc));
        }
        ASSERT_NO_FATAL_FAILURE(enterValues(calc, workedExample));
        ASSERT_NO_FATAL_FAILURE(confirmAndPrint(calc));
        takeConnections();  // any made while printing
        using Clock = std::chrono::steady_clock;
        auto start = Clock::now();
        ASSERT_EQ(kill(calc.program.pid, c.first), 0);
        int code = -1;
        // The exit sequence is held by the final send to the hung scheduler: its connection shows
        // that the first signal has been taken (a second one sent before that would merge with it).
        ASSERT_TRUE(waitUntil(5000, [&] { return takeConnections() > 0; })) << "no final send";
        ASSERT_TRUE(runsFor(&calc.program, 200, &code)) << "ended before its final send";
        if (c.second) {
            ASSERT_GT(held, 0.0) << "no one-signal reference";
            auto second = Clock::now();
            const double before = std::chrono::duration<double>(second - start).count();
            ASSERT_EQ(kill(calc.program.pid, c.second), 0);
            // The program's part: its exit has begun. (Under load the kernel may then need
            // seconds to end a graphics driver thread caught in a write; that is not the program.)
            ASSERT_TRUE(waitForExitStart(&calc.program, 5000));
            double seconds = std::chrono::duration<double>(Clock::now() - second).count();
            ASSERT_TRUE(waitForExit(&calc.program, 5000, &code));
            // Ignored, the second signal would leave the exit to the send, held - before seconds
            // later; at once means well under that.
            std::printf("second signal: exit begun after %.3f s (the send would have held it %.3f s)\n", seconds,
                        held - before);
            EXPECT_LT(seconds, (held - before) / 2);
        } else {
            ASSERT_TRUE(waitForExitStart(&calc.program, 10000));
            held = std::chrono::duration<double>(Clock::now() - start).count();
            ASSERT_TRUE(waitForExit(&calc.program, 5000, &code));
            std::printf("one signal, hung scheduler: exit begun after %.3f s\n", held);
            // The send gives up after its own 2 s of wall clock (libcups alone would wait 30-60 s);
            // the work around it is what a busy machine stretches, hence the scaled margin.
            EXPECT_LT(held, 2.0 + scaledTimeoutMs(2000) / 1000.0);
        }
        EXPECT_EQ(code, 128 + c.first);
    }
}

}  // namespace
