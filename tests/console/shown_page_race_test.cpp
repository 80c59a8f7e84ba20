// SPDX-License-Identifier: GPL-2.0-or-later
// Frame composition copies the shown page on another thread while the program thread prints
// and scrolls it. Under ThreadSanitizer (HELIOX_SANITIZE=thread) this must report no race;
// in every build each copy must be a page the writer could have produced cell by cell.
#include <atomic>
#include <thread>
#include <vector>

#include "console_test_support.h"

namespace {

TEST_F(ConsoleTest, ComposerCopiesTheShownPageWhileTheWriterPrints) {
    std::atomic<bool> done{false};
    std::atomic<int> copies{0};
    std::atomic<int> badCells{0};
    std::thread composer([&] {
        std::vector<uint8_t> cells(65536);
        std::vector<uint32_t> palette(256);
        ShownPageView view{};
        while (!done.load(std::memory_order_acquire)) {
            uint32_t n = readShownPage(&view, cells.data(), uint32_t(cells.size()), palette.data());
            if (n != 4000 || view.width != 80 || view.height != 25) badCells.fetch_add(1);
            // Every cell is a blank or a digit of the writer, in its attribute.
            for (uint32_t i = 0; i < n; i += 2) {
                const bool blank = cells[i] == 32 && (cells[i + 1] == 7 || cells[i + 1] == 0x1E);
                const bool digit = cells[i] >= '0' && cells[i] <= '9' && cells[i + 1] == 0x1E;
                if (!blank && !digit) badCells.fetch_add(1);
            }
            if (view.cursorRow < 1 || view.cursorRow > 25) badCells.fetch_add(1);
            copies.fetch_add(1);
        }
    });
    setColors(14, 1, 0, 3);
    for (int i = 0; i < 3000 || copies.load() < 50; ++i) {
        print(std::string(1 + i % 97, char('0' + i % 10)), i % 3 != 0);
        if (i % 50 == 0) moveCursor(0, 0, i % 100 == 0, 0, 0, 4);
    }
    done.store(true, std::memory_order_release);
    composer.join();
    EXPECT_GE(copies.load(), 50);
    EXPECT_EQ(badCells.load(), 0);
}

}  // namespace
