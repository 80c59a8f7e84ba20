// SPDX-License-Identifier: GPL-2.0-or-later
// Frame composition: the service thread turns the shown text page into a 32-bit picture in a
// slot of the frame ring. It is incremental: only cells whose character, attribute, blink or
// cursor state changed are drawn again, on top of a copy of the previous frame, and a turn
// with no change produces no frame at all.
#pragma once
#include <cstdint>

// Rows of the cursor inside a cell, inclusive; none when first > last.
struct CursorRows {
    int first;
    int last;
};
// The scan lines painted for the cursor shape topLine..bottomLine (each 0-31) in a glyph of
// glyphHeight rows. The page default 4..4 with the 16-row font gives row 14.
CursorRows cursorRowsFor(int topLine, int bottomLine, int glyphHeight);

// One composition step (service thread): answers modeSwitchState at its start and end, reads
// the shown page through readShownPage and writes one slot of the ring. Shows an "Alert" box
// when no slot can be had or the previous frame is missing. Ends an autoDisplay of -1 at 0.
void composeFrame();

// Start state of the composer: next serial 1, copies forgotten, every slot free (buffers are
// kept) and previousValid 0. For tests and benchmarks that compose from a fresh start.
void resetFrameComposition();
