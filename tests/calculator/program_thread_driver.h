// SPDX-License-Identifier: GPL-2.0-or-later
// Driving the calculator on its program thread without a window: keys go in through the key
// queue as the display thread would put them, and the shown page is read back with the relaxed
// loads the composer uses, since the program thread may be writing it meanwhile.
#pragma once
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "console/text_page.h"
#include "input/key_events.h"
#include "input/key_queue.h"

// Character and attribute of the cell at 1-based row and column of the shown page.
inline std::array<uint8_t, 2> cellAt(int row, int column) {
    uint16_t unit = loadCell(pageRecord(pageLoad(shownPage))->cells, uint32_t((row - 1) * 80 + column - 1));
    std::array<uint8_t, 2> bytes;
    std::memcpy(bytes.data(), &unit, 2);  // character byte first in memory, then attribute
    return bytes;
}
inline uint8_t charAt(int row, int column) { return cellAt(row, column)[0]; }
inline uint8_t attrAt(int row, int column) { return cellAt(row, column)[1]; }

inline std::string rowText(int row, int column, int length) {
    std::string s;
    for (int c = column; c < column + length; ++c) s += static_cast<char>(charAt(row, c));
    return s;
}

// Polls done() until it holds or the time is up.
inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Presses and releases each character key, never more than the queue takes.
inline void typeKeys(const std::string& keys) {
    for (unsigned char c : keys) {
        while (keyQueueCount() >= 14) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        keyDown(c);
        keyUp(c);
    }
}
