// SPDX-License-Identifier: GPL-2.0-or-later
// A small terminal for the tests: it reads what a terminal is sent (or what tmux's capture-pane
// -e prints) and keeps the cells it would show: character, colours (the PC's numbers 0-15 and
// 0-7), blink, and the cursor. It knows the sequences terminfo gives xterm, tmux and screen
// entries: cursor addressing, clearing, SGR with 8, 16 and 256 colours, and it ignores the
// mode switches (alternate screen, keypad, cursor shown) beyond noting the cursor's visibility.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The default cell is a blank in the terminal's default colours, which is also what clear() resets
// each cell to.
struct VtCell {
    char32_t ch = U' ';
    int fore = -1, back = -1;  // PC colour numbers; -1: the terminal's default
    bool blink = false;
    bool operator==(const VtCell&) const = default;
};

// Cells are kept row by row; x and y are 0-based, and x may equal width after a write to the last
// column until the next character wraps.
struct VtScreen {
    int width, height;
    std::vector<VtCell> cells;
    int x = 0, y = 0;
    bool cursorVisible = true;
    // current attributes
    int fore = -1, back = -1;
    bool bold = false, blink = false;
    bool captureMode = false;  // capture-pane output: "\n" starts the next row

    VtScreen(int w, int h) : width(w), height(h), cells(size_t(w) * h) {}
    // Cell (cx, cy) is at cy * width + cx; there is no bounds check here.
    VtCell& at(int cx, int cy) { return cells[size_t(cy) * width + cx]; }

    // ANSI numbers the colours with red at 1 and blue at 4, the PC the other way round; the low
    // three bits go through the map and bit 8 (bright) is kept, so 1 gives 4 and 9 gives 12.
    static int pcOfAnsi(int a) {
        static const int map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        return map[a & 7] + (a & 8);
    }

    // An empty list, as from "ESC[m", resets like 0; otherwise parameters apply left to right, so
    // a later one overrides an earlier.
    void sgr(const std::vector<int>& p) {
        if (p.empty()) {
            fore = back = -1;
            bold = blink = false;
            return;
        }
        for (size_t i = 0; i < p.size(); ++i) {
            int v = p[i];
            if (v == 0) fore = back = -1, bold = blink = false;
            else if (v == 1) bold = true;
            else if (v == 22) bold = false;
            else if (v == 5) blink = true;
            else if (v == 25) blink = false;
            else if (v >= 30 && v <= 37) fore = v - 30;
            else if (v == 39) fore = -1;
            else if (v >= 40 && v <= 47) back = v - 40;
            else if (v == 49) back = -1;
            else if (v >= 90 && v <= 97) fore = v - 90 + 8;
            else if (v >= 100 && v <= 107) back = v - 100 + 8;
            else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
                (v == 38 ? fore : back) = p[i + 2];
                i += 2;
            }
        }
    }

    void put(char32_t c) {
        // Writing the last column leaves x == width, and the wrap happens only here at the next
        // character; on the bottom row the cursor stays put, since nothing scrolls.
        if (x >= width) {  // deferred wrap
            x = 0;
            if (y + 1 < height) ++y;
        }
        if (y < height) {
            VtCell& cell = at(x, y);
            cell.ch = c;
            int f = fore;
            // Bold brightens only the eight basic foregrounds: foreground 1 in bold becomes 9,
            // which the map turns into PC colour 12.
            if (f >= 0 && f < 8 && bold) f += 8;
            cell.fore = f < 0 ? -1 : pcOfAnsi(f);
            cell.back = back < 0 ? -1 : pcOfAnsi(back);
            cell.blink = blink;
        }
        ++x;
    }

    void feed(const std::string& s) {
        for (size_t i = 0; i < s.size();) {
            unsigned char b = static_cast<unsigned char>(s[i]);
            if (b == 0x1B) {
                // An Esc or sequence cut at the end of s is dropped, not kept for the next feed.
                if (i + 1 >= s.size()) return;
                char k = s[i + 1];
                if (k == '[') {
                    size_t j = i + 2;
                    bool priv = j < s.size() && (s[j] == '?' || s[j] == '>');
                    if (priv) ++j;
                    std::vector<int> p;
                    int cur = 0;
                    bool any = false;
                    // Digits build one number and each ';' or ':' ends it; an empty field counts
                    // as 0, so "1;;5" gives {1, 0, 5}.
                    for (; j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';' || s[j] == ':'); ++j) {
                        if (s[j] == ';' || s[j] == ':') {
                            p.push_back(any ? cur : 0);
                            cur = 0;
                            any = false;
                        } else {
                            cur = cur * 10 + (s[j] - '0');
                            any = true;
                        }
                    }
                    // Nothing is pushed for a sequence with no parameters, so "ESC[m" reaches sgr
                    // as an empty list.
                    if (any || !p.empty()) p.push_back(any ? cur : 0);
                    if (j >= s.size()) return;
                    char f = s[j];
                    i = j + 1;
                    if (priv) {
                        // Of the private modes only 25 is noted: 'h' shows the cursor and any
                        // other final byte hides it.
                        if (!p.empty() && p[0] == 25) cursorVisible = f == 'h';
                        continue;
                    }
                    // A missing or zero parameter takes the default, so "ESC[H" and "ESC[0;0H"
                    // both home the cursor, and the 1-based values become 0-based.
                    auto arg = [&](size_t n, int d) { return n < p.size() && p[n] > 0 ? p[n] : d; };
                    if (f == 'm') sgr(p);
                    else if (f == 'H' || f == 'f') y = arg(0, 1) - 1, x = arg(1, 1) - 1;
                    else if (f == 'J') clear();
                    else if (f == 'A') y = std::max(0, y - arg(0, 1));
                    else if (f == 'B') y = std::min(height - 1, y + arg(0, 1));
                    else if (f == 'C') x = std::min(width - 1, x + arg(0, 1));
                    else if (f == 'D') x = std::max(0, x - arg(0, 1));
                    else if (f == 'G') x = arg(0, 1) - 1;
                    else if (f == 'd') y = arg(0, 1) - 1;
                    continue;
                }
                if (k == '(' || k == ')') {
                    // A character-set designation such as "ESC ( B" is three bytes and is skipped
                    // whole.
                    i += 3;
                    continue;
                }
                i += 2;  // ESC = , ESC > and the like
                continue;
            }
            if (b == '\n') {
                // Capture-pane output separates rows with "\n" alone, so only in captureMode does
                // it also return to column 0.
                if (captureMode) x = 0;
                if (y + 1 < height) ++y;
                ++i;
                continue;
            }
            if (b == '\r') {
                x = 0;
                ++i;
                continue;
            }
            // Other control bytes are ignored and take no cell.
            if (b < 0x20) {
                ++i;
                continue;
            }
            char32_t c = b;
            int len = 1;
            // UTF-8 is decoded without checking: the lead byte gives the top bits and each
            // continuation byte its low six, so C3 B1 gives (3 << 6) | 0x31 = 0xF1.
            if (b >= 0xF0) c = b & 7, len = 4;
            else if (b >= 0xE0) c = b & 15, len = 3;
            else if (b >= 0xC0) c = b & 31, len = 2;
            for (int k = 1; k < len && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            i += len;
            put(c);
        }
    }

    void clear() {
        // The whole screen is cleared whatever the J parameter is, and when a background is set
        // the cleared cells take it.
        for (VtCell& c : cells) c = VtCell{};
        if (back >= 0)
            for (VtCell& c : cells) c.back = pcOfAnsi(back);
    }
};
