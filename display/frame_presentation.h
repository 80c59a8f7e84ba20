// SPDX-License-Identifier: GPL-2.0-or-later
// Frame presentation: draws the frame on display into the window with OpenGL, as a texture
// uploaded once per new frame and drawn as two triangles, one to one, stretched, or scaled
// with black bars. Display thread only; a small cache keeps each GL state from being set twice.
#pragma once
#include <cstdint>
#include <vector>

struct FrameSlot;

// Where the frame goes in the client area: inclusive pixel corners, y down from the top.
struct DestinationRect {
    int x1, y1, x2, y2;
    float scaleX, scaleY;   // destination size / frame size per axis
    int letterboxSide;      // 0 no bars; 1 bars left and right; 2 bars above and below
    int smooth;             // 1: linear filtering of the scaled frame
};

// Full-screen settings of the window that decide scaling (see the window loop).
struct ScreenSettings {
    int fullScreenMode;   // 0 windowed; 1 stretched; 2 keeping the aspect
    int smoothScaling;
    int resizeMode;       // always 0 in this system
};

// The destination rectangle of a fw x fh frame in a ww x wh client area.
DestinationRect destinationRect(int fw, int fh, int ww, int wh, const ScreenSettings& screen);

// A frame rectangle (a1,b1)-(a2,b2) mapped to inclusive window pixels through dest.
struct PixelRect {
    int x1, y1, x2, y2;
};
PixelRect mapToWindow(const DestinationRect& dest, int a1, int b1, int a2, int b2);

// The w x h picture padded to the next powers of two P x Q in scratch (which only grows), with
// the right and bottom edges repeated once; the picture itself when it needs no padding.
const uint32_t* padToPowersOfTwo(const uint32_t* pixels, int w, int h, std::vector<uint32_t>& scratch,
                                 int* paddedWidth, int* paddedHeight);

// 1 when the context supports framebuffer objects (set by the window when it opens).
extern int framebufferObjects;

// Draws the frame in slot (on display) into a ww x wh client area. newFrame: the display
// callback took this frame in this run, so its texture is brought up to date (only the changed
// rows when it was drawn on a copy of the frame the texture holds, else made anew); otherwise it
// is reused.
void presentFrame(const FrameSlot* slot, bool newFrame, int ww, int wh, const ScreenSettings& screen);

// Forgets the projection so that the next drawing sets it up for a new window size.
void resetRenderMode();

// Uploads made so far (whole textures and changed rows), the pixel rows they carried, and how
// the last whole texture went (0 own size, 1 padded, 2 mipmaps).
struct UploadStats {
    int64_t uploads;
    int64_t rowsUploaded;
    int lastPadded;
};
UploadStats textureUploadStats();
