// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "display/frame_presentation.h"

namespace {

// Judging by the case names, each setting gives the mode and then smoothing. Stretched scales each
// axis on its own: 1920/640 = 3.0 and 1080/400 = 2.7. Aspect kept uses the smaller 2.7 for both
// axes, so the frame is 1728 wide and centred with 96 on each side (x1 96, x2 1823, letterboxSide
// 1). On 1280 × 1024 it uses 2.0, giving 800 rows with 112 above and below and letterboxSide 2.
// Without scaling, smoothing stays 0.
TEST(DestinationRect, WindowedStretchedAndAspectKept) {
    struct Case {
        const char* name;
        int ww, wh;
        ScreenSettings screen;
        DestinationRect want;
    } cases[] = {
        {"window of the frame's size", 640, 400, {0, 0, 0}, {0, 0, 639, 399, 1.0f, 1.0f, 0, 0}},
        {"same size ignores smoothing", 640, 400, {1, 1, 0}, {0, 0, 639, 399, 1.0f, 1.0f, 0, 0}},
        {"larger window, no scaling", 800, 600, {0, 1, 0}, {0, 0, 639, 399, 1.0f, 1.0f, 0, 0}},
        {"stretched on 1920x1080", 1920, 1080, {1, 0, 0}, {0, 0, 1919, 1079, 3.0f, 2.7f, 0, 0}},
        {"stretched smooth", 1920, 1080, {1, 1, 0}, {0, 0, 1919, 1079, 3.0f, 2.7f, 0, 1}},
        {"aspect kept on 1920x1080", 1920, 1080, {2, 0, 0}, {96, 0, 1823, 1079, 2.7f, 2.7f, 1, 0}},
        {"aspect kept, taller screen", 1280, 1024, {2, 1, 0}, {0, 112, 1279, 911, 2.0f, 2.0f, 2, 1}},
        {"aspect kept, same aspect", 1280, 800, {2, 0, 0}, {0, 0, 1279, 799, 2.0f, 2.0f, 0, 0}},
    };
    for (const Case& c : cases) {
        DestinationRect d = destinationRect(640, 400, c.ww, c.wh, c.screen);
        EXPECT_EQ(d.x1, c.want.x1) << c.name;
        EXPECT_EQ(d.y1, c.want.y1) << c.name;
        EXPECT_EQ(d.x2, c.want.x2) << c.name;
        EXPECT_EQ(d.y2, c.want.y2) << c.name;
        EXPECT_FLOAT_EQ(d.scaleX, c.want.scaleX) << c.name;
        EXPECT_FLOAT_EQ(d.scaleY, c.want.scaleY) << c.name;
        EXPECT_EQ(d.letterboxSide, c.want.letterboxSide) << c.name;
        EXPECT_EQ(d.smooth, c.want.smooth) << c.name;
    }
}

// Neighbouring frame pixels land on neighbouring window pixels with no gap or overlap.
TEST(DestinationRect, MappingCoversTheWindowWithoutGaps) {
    // Each frame row's span must begin at or before the row after the previous span. At scale 2.7
    // this means no window row is skipped, and the last span reaches row 1079.
    DestinationRect d = destinationRect(640, 400, 1920, 1080, {1, 0, 0});
    int nextY = 0;
    for (int row = 0; row < 400; ++row) {
        PixelRect r = mapToWindow(d, 0, row, 0, row);
        ASSERT_LE(r.y1, nextY) << "gap above frame row " << row;
        nextY = r.y2 + 1;
    }
    EXPECT_GE(nextY, 1080);
    PixelRect whole = mapToWindow(d, 0, 0, 639, 399);
    EXPECT_EQ(whole.x1, 0);
    EXPECT_EQ(whole.y1, 0);
    EXPECT_EQ(whole.x2, 1919);
    EXPECT_EQ(whole.y2, 1079);

    DestinationRect kept = destinationRect(640, 400, 1920, 1080, {2, 0, 0});
    PixelRect frame = mapToWindow(kept, 0, 0, 639, 399);
    EXPECT_EQ(frame.x1, 96);
    EXPECT_EQ(frame.x2, 1823);
}

// A driver that refuses 640 x 400 gets 1024 x 512 with the right column and bottom row repeated.
TEST(TexturePadding, PowersOfTwoWithRepeatedEdges) {
    // Each pixel holds its row in the high half and its column in the low half, so any misplaced
    // copy shows where it came from.
    std::vector<uint32_t> picture(640 * 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) picture[size_t(y) * 640 + x] = uint32_t(y << 16 | x);
    std::vector<uint32_t> scratch;
    int p = 0, q = 0;
    const uint32_t* out = padToPowersOfTwo(picture.data(), 640, 400, scratch, &p, &q);
    ASSERT_EQ(p, 1024);
    ASSERT_EQ(q, 512);
    // Columns are checked every 63 pixels. Padded column 640 must repeat column 639, and padded
    // row 400 must repeat row 399.
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; x += 63) ASSERT_EQ(out[size_t(y) * 1024 + x], picture[size_t(y) * 640 + x]);
        ASSERT_EQ(out[size_t(y) * 1024 + 640], picture[size_t(y) * 640 + 639]) << "row " << y;
    }
    for (int x = 0; x <= 640; ++x) ASSERT_EQ(out[size_t(400) * 1024 + x], out[size_t(399) * 1024 + x]);

    // When both sizes are already powers of two, the input pointer itself comes back and the sizes
    // are unchanged.
    std::vector<uint32_t> square(256 * 128, 7);
    EXPECT_EQ(padToPowersOfTwo(square.data(), 256, 128, scratch, &p, &q), square.data());
    EXPECT_EQ(p, 256);
    EXPECT_EQ(q, 128);
}

}  // namespace
