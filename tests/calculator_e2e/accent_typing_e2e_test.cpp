// SPDX-License-Identifier: GPL-2.0-or-later
// Spanish typing end to end: heliox4 under a private Xvfb with the Spanish layout, the place typed
// with the dead acute key (´ then a), read back from the screen and from the printed report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator_e2e_support.h"

namespace {

class AccentTyping : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(queue.start()) << queue.failure;
        useServer(queue.server);  // heliox4 inherits CUPS_SERVER
        ASSERT_TRUE(xServerAvailable()) << "Xvfb is not installed (scripts/test installs it)";
        ASSERT_TRUE(startXServer(&calc.server));
        int status = -1;
        runOnDisplay(calc.server, "setxkbmap es", &status);
        ASSERT_EQ(status, 0) << "setxkbmap (Debian x11-xkb-utils)";
        ASSERT_NO_FATAL_FAILURE(startAtTheForm(&calc));
    }
    void TearDown() override {
        stopCalculator(&calc);
        queue.stop();
        unsetenv("CUPS_SERVER");
    }

    PdfQueue queue;
    Calculator calc;
};

TEST_F(AccentTyping, DeadAcuteThenAGivesCode160OnScreenAndInTheReport) {
    PrinterDevice geometry{};
    ASSERT_TRUE(printerGeometry(&geometry));

    // "Cádiz": the accent is the dead key, the letter follows it.
    keys(calc, "shift+c dead_acute a d i z");
    ASSERT_TRUE(waitForText(calc, 11, "? C\xA0" "diz")) << row(calc, 11);
    keys(calc, "Return");
    ASSERT_NO_FATAL_FAILURE(enterValues(calc, {"36.5", "21", "6", "0", "30", "0.2", "0.5"}, 12));
    EXPECT_EQ(row(calc, 11).substr(42, 8), "? C\xA0" "diz ");
    ASSERT_NO_FATAL_FAILURE(confirmAndPrint(calc));
    ASSERT_NO_FATAL_FAILURE(endWithCodeZero(&calc));
    PrintedPage page;
    ASSERT_NO_FATAL_FAILURE(readPrintedPage(queue, geometry, &page));
    EXPECT_EQ(printedRow(page, 5), "                 LOCALIDAD Y PAIS : C\xA0" "diz");
}

}  // namespace
