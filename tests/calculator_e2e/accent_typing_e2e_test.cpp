// Spanish typing end to end: heliox4 under a private Xvfb with the Spanish layout, the place typed
// with the dead acute key (´ then a), read back from the screen and from the printed report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "page_reader.h"
#include "pdf_queue.h"
#include "platform/cups_printer.h"

namespace {

constexpr int startTimeoutMs = 15000;
constexpr int screenTimeoutMs = 5000;

class AccentTyping : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xServerAvailable()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(queue.start()) << queue.failure;
        useServer(queue.server);  // heliox4 inherits CUPS_SERVER
        ASSERT_TRUE(startXServer(&server));
        int status = -1;
        runOnDisplay(server, "setxkbmap es", &status);
        ASSERT_EQ(status, 0) << "setxkbmap (Debian x11-xkb-utils)";
        program = launchProgram(server, HELIOX4_PROGRAM, {});
        window = waitForWindow(server, "Untitled", startTimeoutMs);
        ASSERT_NE(window, 0u) << readFile(program.stderrPath);
        runOnDisplay(server, "xdotool windowmove --sync " + std::to_string(window) + " 0 0");
        runOnDisplay(server, "xdotool mousemove 320 200");
        ASSERT_TRUE(waitForText(11, "Localidad y pais :  ?"));
    }
    void TearDown() override {
        killProgram(&program);
        stopXServer(&server);
        queue.stop();
        unsetenv("CUPS_SERVER");
    }
    std::string row(int r) {
        Image image;
        if (!screenshot(server, window, &image) || image.width < 640 || image.height < 400) return {};
        return cellText(readCells(image, 0, 0, 80, 25), 80, r - 1);
    }
    bool waitForText(int r, const std::string& text) {
        return waitUntil(screenTimeoutMs, [&] { return row(r).find(text) != std::string::npos; });
    }
    void keys(const std::string& names) { runOnDisplay(server, "xdotool key --delay 30 " + names); }

    PdfQueue queue;
    XServer server;
    RunningProgram program;
    unsigned long window = 0;
};

TEST_F(AccentTyping, DeadAcuteThenAGivesCode160OnScreenAndInTheReport) {
    CupsPrinter geometry{};
    ASSERT_TRUE(openDefaultPrinter(&geometry));
    closePrinter(&geometry);

    // "Cádiz": the accent is the dead key, the letter follows it.
    keys("shift+c dead_acute a d i z");
    ASSERT_TRUE(waitForText(11, "? C\xA0" "diz")) << row(11);
    keys("Return");
    const std::vector<std::string> rest = {"36.5", "21", "6", "0", "30", "0.2", "0.5"};
    for (size_t i = 0; i < rest.size(); ++i) {
        runOnDisplay(server, "xdotool type --delay 20 '" + rest[i] + "'");
        keys("Return");
        ASSERT_TRUE(waitForText(i + 1 < rest.size() ? 13 + int(i) : 22, i + 1 < rest.size() ? "? " : "(S/N)"))
            << "after field " << i;
    }
    EXPECT_EQ(row(11).substr(42, 8), "? C\xA0" "diz ");
    keys("s");
    ASSERT_TRUE(waitForText(22, "Desea imprimir"));
    keys("s");
    ASSERT_TRUE(waitForText(22, "otros c\xA0lculos"));
    keys("n");
    ASSERT_TRUE(waitForText(25, "Press any key"));
    keys("space");
    int code = -1;
    ASSERT_TRUE(waitForExit(&program, 10000, &code));
    EXPECT_EQ(code, 0);

    std::string pdf;
    ASSERT_TRUE(waitUntil(60000, [&] {
        pdf = findPdf(queue.pdfDir);
        return !pdf.empty() && queue.lpstat("-W completed -o " + queue.queue).find(queue.queue + "-") != std::string::npos;
    })) << queue.lpstat("-l -W all -o");
    const std::string prefix = queue.dir + "/report";
    int status = 0;
    ::run("pdftoppm -gray -singlefile -r " + std::to_string(geometry.dpiX) + " '" + pdf + "' '" + prefix + "' 2>&1", &status);
    ASSERT_EQ(status, 0);
    GrayImage image;
    ASSERT_TRUE(readPgm(prefix + ".pgm", &image));
    const double sx = double(image.width) / geometry.sheetWidth, sy = double(image.height) / geometry.sheetHeight;
    auto ink = [&](int x, int y) {
        int dx = int((geometry.areaLeft + (x + 0.5) * geometry.areaWidth / 640.0) * sx);
        int dy = int((geometry.areaTop + (y + 0.5) * geometry.areaHeight / 960.0) * sy);
        return image.dark(std::min(dx, image.width - 1), std::min(dy, image.height - 1));
    };
    EXPECT_EQ(readRow(ink, 5), "                 LOCALIDAD Y PAIS : C\xA0" "diz");
}

}  // namespace
