// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "display/window_loop.h"

namespace {

// Alt+Enter five times passes every full-screen variant and returns to the window. The display
// callback carries out each request; here it is carried out by hand between presses.
TEST(FullScreenCycle, FivePressesPassEveryVariant) {
    setFullScreenState({0, -1, 0});
    struct Step {
        int request, smooth;
    } steps[] = {{1, 0}, {-1, 1}, {2, 0}, {-1, 1}, {0, 0}};
    for (const Step& s : steps) {
        cycleFullScreen();
        FullScreenState st = fullScreenState();
        EXPECT_EQ(st.fullScreenRequest, s.request);
        EXPECT_EQ(st.smoothScaling, s.smooth);
        if (st.fullScreenRequest != -1) setFullScreenState({st.fullScreenRequest, -1, st.smoothScaling});
    }
    EXPECT_EQ(fullScreenState().fullScreenMode, 0);
}

// A second press before the display callback ran counts from the mode already asked for.
TEST(FullScreenCycle, PressesBeforeTheRedrawFollowTheRequest) {
    setFullScreenState({0, -1, 0});
    cycleFullScreen();  // asks for stretched
    cycleFullScreen();  // stretched smooth: still the stretched request
    FullScreenState st = fullScreenState();
    EXPECT_EQ(st.fullScreenRequest, 1);
    EXPECT_EQ(st.smoothScaling, 1);
    cycleFullScreen();
    EXPECT_EQ(fullScreenState().fullScreenRequest, 2);
    setFullScreenState({0, -1, 0});
}

}  // namespace
