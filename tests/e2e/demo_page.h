// SPDX-License-Identifier: GPL-2.0-or-later
// The known page the demo program draws and the tests expect: a blue screen with texts in
// every foreground colour on every background, box-drawing characters and Spanish letters.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DemoText {
    int row, column;
    int fore, back;
    std::string text;  // code page 437 bytes
};

constexpr int demoScreenFore = 15, demoScreenBack = 1;
constexpr int demoErrorLine = 42;
constexpr int demoCursorRow = 24, demoCursorColumn = 40;  // a blank cell, white on blue

inline std::vector<DemoText> demoPage() {
    std::vector<DemoText> items = {
        {1, 1, 14, 1, " HELIOX4 2.1/95 "},
        {1, 30, 15, 4, "Display host test page"},
        {20, 2, 15, 1, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB"},
        {21, 2, 15, 1, "\xBA Versi\xA2n \xBA"},
        {22, 2, 15, 1, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC"},
        {21, 20, 10, 0, "A\xA4o \xA5 \xB0\xB1\xB2\xDB \xC4\xB3\xDA\xBF\xC0\xD9"},
        {25, 1, 0, 7, "Last row"},
        {25, 73, 12, 1, "-end-"},
    };
    // Every foreground on every background: row 3 + foreground, four columns per background.
    for (int fore = 0; fore < 16; ++fore)
        for (int back = 0; back < 8; ++back)
            items.push_back({3 + fore, 1 + back * 4, fore, back,
                             std::string(1, char('A' + fore)) + char('a' + back) + "\xDC"});
    return items;
}
