// SPDX-License-Identifier: GPL-2.0-or-later
// The translation of a key and the modifiers held with it into a key-queue entry, one row per
// character 0-255 and one per extended scan code 0-188 (row 256 + scan).
#pragma once
#include <cstdint>

// A column value v: 0 = nothing; v & 0xFF00 set = extended entry (0, v >> 8); else (v, scan).
struct KeyCodeRow {
    uint8_t scan;
    uint16_t none;
    uint16_t shift;
    uint16_t ctrl;
    uint16_t alt;
};

enum : int { keyCodeTableRows = 256 + 189 };

// Row by index (character, or 256 + scan code); an index outside the table gives an all-zero row.
const KeyCodeRow& keyCodeRow(int index);

// The column for a modifier state: 0 none, 1 Shift, 2 Ctrl, 3 Alt.
inline uint16_t keyCodeColumn(const KeyCodeRow& row, int state) {
    switch (state) {
    case 1: return row.shift;
    case 2: return row.ctrl;
    case 3: return row.alt;
    default: return row.none;
    }
}
