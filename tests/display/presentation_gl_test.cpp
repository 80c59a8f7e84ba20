// SPDX-License-Identifier: GPL-2.0-or-later
// Presentation with a real OpenGL context (freeglut window under a private Xvfb): the frame is
// drawn pixel for pixel, stretched, or scaled with black bars, and a redraw of the same frame
// reuses its texture.
#include <GL/glew.h>
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "display/frame_presentation.h"
#include "display/frame_ring.h"
#include "e2e_harness.h"

namespace {

constexpr int fw = 640, fh = 400;
constexpr int ww = 1280, wh = 1000;

XServer server;
bool haveContext = false;

// A frame whose every pixel tells where it is.
uint32_t framePixel(int x, int y) { return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x >> 8) << 4 | (y >> 8)); }

class PresentationGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!xServerAvailable() || !startXServer(&server)) return;
        setenv("DISPLAY", server.display.c_str(), 1);
        int argc = 1;
        char name[] = "presentation_gl_test";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE);
        glutInitWindowSize(ww, wh);
        glutCreateWindow("Presentation");
        haveContext = glewInit() == GLEW_OK;
    }
    static void TearDownTestSuite() {
        if (haveContext) glutExit();  // let go of the server before it goes
        stopXServer(&server);
    }

    void SetUp() override {
        ASSERT_TRUE(haveContext) << "no X server with OpenGL could be started (Debian package xvfb)";
        pixels.resize(size_t(fw) * fh);
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x) pixels[size_t(y) * fw + x] = framePixel(x, y);
        slot.pixels = pixels.data();
        slot.width = fw;
        slot.height = fh;
        slot.capacity = int32_t(pixels.size() * 4);
        slot.state = slotOnDisplay;
    }

    // The back buffer as 0xFFRRGGBB, rows from the top.
    static uint32_t drawn(const std::vector<uint32_t>& screen, int x, int y) {
        return screen[size_t(wh - 1 - y) * ww + x];
    }
    static std::vector<uint32_t> readBack() {
        std::vector<uint32_t> screen(size_t(ww) * wh);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, ww, wh, GL_BGRA, GL_UNSIGNED_BYTE, screen.data());
        return screen;
    }

    std::vector<uint32_t> pixels;
    FrameSlot slot{{slotOnDisplay}, {1}, nullptr, 0, 0, 0, 0, 0, 0};
};

TEST_F(PresentationGl, WindowedFrameIsDrawnPixelForPixelAtTheTopLeft) {
    presentFrame(&slot, true, ww, wh, {0, 0, 0});
    std::vector<uint32_t> screen = readBack();
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) ASSERT_EQ(drawn(screen, x, y), framePixel(x, y)) << x << "," << y;
    EXPECT_EQ(drawn(screen, fw, 0) & 0xFFFFFF, 0u) << "right of the frame stays black";
    EXPECT_EQ(drawn(screen, 0, fh) & 0xFFFFFF, 0u) << "below the frame stays black";
}

TEST_F(PresentationGl, RedrawOfTheSameFrameReusesItsTexture) {
    presentFrame(&slot, true, ww, wh, {0, 0, 0});
    const int64_t uploads = textureUploadStats().uploads;
    presentFrame(&slot, false, ww, wh, {0, 0, 0});
    presentFrame(&slot, false, ww, wh, {1, 0, 0});
    EXPECT_EQ(textureUploadStats().uploads, uploads);
    EXPECT_EQ(textureUploadStats().lastPadded, 0) << "640 x 400 is taken at its own size";
    presentFrame(&slot, true, ww, wh, {0, 0, 0});
    EXPECT_EQ(textureUploadStats().uploads, uploads + 1);
}

// A new frame drawn on a copy of the frame shown carries only its changed rows to the texture;
// one drawn on another frame, or in full, makes the texture anew. Either way the window shows
// the new frame pixel for pixel.
TEST_F(PresentationGl, ANewFrameUploadsOnlyTheRowsChangedFromTheFrameShown) {
    presentFrame(&slot, true, ww, wh, {0, 0, 0});  // serial 1, made whole
    std::vector<uint32_t> changed = pixels;
    for (int y = 32; y < 48; ++y)
        for (int x = 80; x < 88; ++x) changed[size_t(y) * fw + x] = 0xFF00FF00;
    struct Case {
        const char* name;
        int64_t serial, baseSerial;
        int64_t rows;  // rows uploaded
    } cases[] = {
        {"drawn on the frame shown", 2, 1, 16},
        {"drawn on a frame never shown", 4, 3, fh},
        {"drawn in full", 5, 0, fh},
    };
    for (const Case& c : cases) {
        FrameSlot next{{slotOnDisplay}, {c.serial}, changed.data(), fw, fh, int32_t(changed.size() * 4), c.baseSerial, 32, 47};
        const int64_t rows = textureUploadStats().rowsUploaded;
        presentFrame(&next, true, ww, wh, {0, 0, 0});
        EXPECT_EQ(textureUploadStats().rowsUploaded - rows, c.rows) << c.name;
        std::vector<uint32_t> screen = readBack();
        int wrong = 0;
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x) wrong += drawn(screen, x, y) != changed[size_t(y) * fw + x];
        EXPECT_EQ(wrong, 0) << c.name;
        // The next case starts again from the original frame, made whole.
        slot.serial = c.serial + 10;
        presentFrame(&slot, true, ww, wh, {0, 0, 0});
    }
}

TEST_F(PresentationGl, StretchedFrameFillsTheWindow) {
    presentFrame(&slot, true, ww, wh, {1, 0, 0});
    std::vector<uint32_t> screen = readBack();
    // 2 x 2.5: the centre of window pixel (X, Y) falls on frame pixel (X / 2, (Y + 0.5) / 2.5);
    // rows whose centre falls on the border of two frame rows may show either.
    for (int y = 0; y < wh; y += 7) {
        const float f = (float(y) + 0.5f) * fh / wh;
        if (f - std::floor(f) < 0.03f) continue;
        for (int x = 0; x < ww; x += 5)
            ASSERT_EQ(drawn(screen, x, y), framePixel(x / 2, int(f))) << x << "," << y;
    }
}

TEST_F(PresentationGl, AspectKeptFrameHasBlackBarsAboveAndBelow) {
    presentFrame(&slot, true, ww, wh, {2, 0, 0});
    std::vector<uint32_t> screen = readBack();
    // Window aspect 1.28 is below 1.6: the frame is 1280 x 800 from row 100, bars of 100 rows.
    for (int x = 0; x < ww; x += 3) {
        ASSERT_EQ(drawn(screen, x, 0) & 0xFFFFFF, 0u);
        ASSERT_EQ(drawn(screen, x, 99) & 0xFFFFFF, 0u);
        ASSERT_EQ(drawn(screen, x, 900) & 0xFFFFFF, 0u);
        ASSERT_EQ(drawn(screen, x, 999) & 0xFFFFFF, 0u);
        ASSERT_EQ(drawn(screen, x, 100), framePixel(x / 2, 0));
        ASSERT_EQ(drawn(screen, x, 899), framePixel(x / 2, 399));
    }
}

}  // namespace
