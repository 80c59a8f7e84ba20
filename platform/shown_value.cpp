// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/shown_value.h"

std::string shownValue(std::string_view text) {
    constexpr size_t shownLength = 40;
    std::string shown;
    for (size_t i = 0; i < text.size() && i < shownLength; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Bytes above 0x7F pass through unchanged, so a multibyte character cut at the 40th byte
        // shows only part of it.
        shown += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    shown = "'" + shown + "'";
    if (text.size() > shownLength) {
        // The dots go inside the closing quote: a 45-character text shows as its first 40, "...",
        // then " (45 characters)".
        shown.insert(shown.size() - 1, "...");
        shown += " (" + std::to_string(text.size()) + " characters)";
    }
    return shown;
}
