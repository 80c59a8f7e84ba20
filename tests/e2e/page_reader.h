// SPDX-License-Identifier: GPL-2.0-or-later
// Reads text back from printed images by matching 8 x 16 cells against the built-in glyphs, for
// the printer tests: the page itself (8-bit pixels) and what reached the printer (32-bit rows).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "console/glyph_tables.h"

// isSet(x, y) tells whether the pixel at page coordinates (x, y) is ink. Returns the code of the
// first glyph that matches the cell at 1-based (row, column) exactly, preferring expected; -1
// when none does.
inline int readCell(const std::function<bool(int x, int y)>& isSet, int row, int column, int expected = -1) {
    auto matches = [&](int code) {
        for (int gy = 0; gy < 16; ++gy)
            for (int gx = 0; gx < 8; ++gx)
                if ((glyphs16[code * 128 + gy * 8 + gx] != 0) != isSet((column - 1) * 8 + gx, (row - 1) * 16 + gy))
                    return false;
        return true;
    };
    if (expected >= 0 && matches(expected)) return expected;
    for (int code = 32; code < 256; ++code)
        if (matches(code)) return code;
    for (int code = 0; code < 32; ++code)
        if (matches(code)) return code;
    return -1;
}

// The text of one row of an 80-column page, trailing blanks cut; unreadable cells become '?'.
inline std::string readRow(const std::function<bool(int x, int y)>& isSet, int row) {
    std::string text;
    for (int column = 1; column <= 80; ++column) {
        int code = readCell(isSet, row, column, ' ');
        text += code < 0 ? '?' : static_cast<char>(code);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}
