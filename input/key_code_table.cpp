// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/key_code_table.h"

#include <array>
#include <cstddef>

namespace {

using Table = std::array<KeyCodeRow, keyCodeTableRows>;

// PC scan codes (set 1) of the letter keys a to z.
constexpr uint8_t letterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// A key of the main block that carries two characters (unshifted and shifted); both rows give
// the character itself without Ctrl or Alt.
struct PairKey {
    char lower, upper;
    uint8_t scan;
    uint16_t ctrl, alt;
};
constexpr PairKey pairKeys[] = {
    {'1', '!', 0x02, 0, 0x7800},      {'2', '@', 0x03, 0x0300, 0x7900}, {'3', '#', 0x04, 0, 0x7A00},
    {'4', '$', 0x05, 0, 0x7B00},      {'5', '%', 0x06, 0, 0x7C00},      {'6', '^', 0x07, 0x1E, 0x7D00},
    {'7', '&', 0x08, 0, 0x7E00},      {'8', '*', 0x09, 0, 0x7F00},      {'9', '(', 0x0A, 0, 0x8000},
    {'0', ')', 0x0B, 0, 0x8100},      {'-', '_', 0x0C, 0x1F, 0x8200},   {'=', '+', 0x0D, 0, 0x8300},
    {'[', '{', 0x1A, 0x1B, 0x1A00},   {']', '}', 0x1B, 0x1D, 0x1B00},   {';', ':', 0x27, 0, 0x2700},
    {'\'', '"', 0x28, 0, 0x2800},     {'`', '~', 0x29, 0, 0x2900},      {'\\', '|', 0x2B, 0x1C, 0x2B00},
    {',', '<', 0x33, 0, 0x3300},      {'.', '>', 0x34, 0, 0x3400},      {'/', '?', 0x35, 0, 0x3500},
};

// Extended keys by scan code: the scan column and the four modifier columns.
struct ExtendedKey {
    uint8_t rowScan, scan;
    uint16_t none, shift, ctrl, alt;
};
constexpr ExtendedKey extendedKeys[] = {
    {0x85, 0x57, 0x8500, 0x8500, 0x8900, 0x8B00}, {0x86, 0x58, 0x8600, 0x8600, 0x8A00, 0x8C00},
    {0x47, 0x47, 0x4700, 0x4700, 0x7700, 0x9700}, {0x48, 0x48, 0x4800, 0x4800, 0x8D00, 0x9800},
    {0x49, 0x49, 0x4900, 0x4900, 0x8400, 0x9900}, {0x4B, 0x4B, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {0x4D, 0x4D, 0x4D00, 0x4D00, 0x7400, 0x9D00}, {0x4F, 0x4F, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {0x50, 0x50, 0x5000, 0x5000, 0x9100, 0xA000}, {0x51, 0x51, 0x5100, 0x5100, 0x7600, 0xA100},
    {0x52, 0x52, 0x5200, 0x5200, 0x9200, 0xA200}, {0x53, 0x53, 0x5300, 0x5300, 0x9300, 0xA300},
};

// Builds the table at compile time. Rows 0 to 255 are indexed by character and rows from 256 by
// 256 plus a key's row scan. Each row holds the scan code, then the codes with no modifier, with
// Shift, with Ctrl and with Alt, in that order. Any row that is never assigned stays all zero.
constexpr Table buildTable() {
    Table t{};
    for (int i = 0; i < 26; ++i) {
        uint8_t scan = letterScan[i];
        // Alt gives the scan code in the high byte: 'a' has scan 0x1E, so its Alt code is 0x1E00.
        uint16_t alt = static_cast<uint16_t>(scan << 8);
        // Ctrl gives the control code 1 to 26 ('a' is 1, 'z' is 26), the same for upper and lower
        // case.
        uint16_t ctrl = static_cast<uint16_t>(i + 1);
        uint16_t lower = static_cast<uint16_t>('a' + i), upper = static_cast<uint16_t>('A' + i);
        t['a' + i] = {scan, lower, lower, ctrl, alt};
        t['A' + i] = {scan, upper, upper, ctrl, alt};
    }
    t[8] = {0x0E, 0x08, 0x08, 0x7F, 0x0E00};
    // Tab is the one row here whose Shift code differs from its plain code: 0x0F00, the scan code
    // in the high byte.
    t[9] = {0x0F, 0x09, 0x0F00, 0x9400, 0};
    t[13] = {0x1C, 0x0D, 0x0D, 0x0A, 0};
    t[27] = {0x01, 0x1B, 0x1B, 0x1B, 0};
    t[' '] = {0x39, 0x20, 0x20, 0x20, 0};
    for (const PairKey& k : pairKeys) {
        // The cast through uint8_t stops a signed char from becoming a negative index.
        uint16_t lo = static_cast<uint8_t>(k.lower), up = static_cast<uint8_t>(k.upper);
        t[lo] = {k.scan, lo, lo, k.ctrl, k.alt};
        t[up] = {k.scan, up, up, k.ctrl, k.alt};
    }
    // Worked example: F1 has scan 0x3B, so its row is 256 + 0x3B, with codes 0x3B00, Shift 0x5400,
    // Ctrl 0x5E00 and Alt 0x6800.
    for (int scan = 0x3B; scan <= 0x44; ++scan)  // F1 to F10
        t[256 + scan] = {static_cast<uint8_t>(scan), static_cast<uint16_t>(scan << 8),
                         static_cast<uint16_t>((scan + 0x19) << 8), static_cast<uint16_t>((scan + 0x23) << 8),
                         static_cast<uint16_t>((scan + 0x2D) << 8)};
    // These rows (0x47 to 0x53, 0x85 and 0x86 past 256) do not overlap the F1 to F10 rows. F11 and
    // F12 are the entries whose stored scan (0x57, 0x58) differs from their row.
    for (const ExtendedKey& k : extendedKeys) t[256 + k.rowScan] = {k.scan, k.none, k.shift, k.ctrl, k.alt};
    return t;
}

constexpr Table keyCodeTable = buildTable();
constexpr KeyCodeRow emptyRow{};

}  // namespace

const KeyCodeRow& keyCodeRow(int index) {
    // Any index outside the table, such as -1 or keyCodeTableRows, gets the all-zero row instead
    // of a read past the array.
    if (index < 0 || index >= keyCodeTableRows) return emptyRow;
    return keyCodeTable[static_cast<std::size_t>(index)];
}
