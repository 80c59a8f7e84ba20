// SPDX-License-Identifier: GPL-2.0-or-later
// What frame composition reads of the text screen, from the service thread: the shown page
// copied without a lock, and the two words through which a text-mode change and the composer
// meet. The composer's whole view of the console.
#pragma once
#include <atomic>
#include <cstdint>

// Handshake with the composer around a text-mode change: 0 idle, 1 asked, 2 composer stands still.
extern std::atomic<int32_t> modeSwitchState;
// 0 forces the composer's next frame to be drawn in full (cleared when pages are remade).
extern std::atomic<int32_t> previousValid;

// What the composer reads of the shown page, copied with relaxed atomic loads so that a
// concurrent writer is not a data race; the copy may be torn and is corrected next turn.
struct ShownPageView {
    uint16_t width, height;
    uint32_t fontNumber;
    uint8_t unitBits;
    uint16_t modeNumber;
    int16_t cursorColumn, cursorRow;
    uint8_t pendingWrap, cursorShown, cursorTopLine, cursorBottomLine;
};
// Fills view and copies up to cellCapacity bytes of cells and the 256 palette entries.
// Returns the number of cell bytes the page holds (copy made only when it fits).
uint32_t readShownPage(ShownPageView* view, uint8_t* cells, uint32_t cellCapacity, uint32_t* palette);
