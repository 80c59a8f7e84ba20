// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/terminal_keys.h"

#include "input/code_page.h"
#include "terminal/code_page_unicode.h"
#include "input/key_codes.h"
#include "input/key_events.h"
#include "platform/utf8_decode.h"

namespace {

enum : int { incomplete = -1 };  // a parse that needs more bytes
enum : int32_t { cutSequenceKey = -100 };  // what parseKey makes of a sequence cut by the wait
constexpr size_t maxSequenceLength = 32;  // longer than any key's sequence
enum : uint8_t { escape = 27 };

// The modifier parameter of xterm's sequences: 1 + (1 Shift, 2 Alt, 4 Ctrl).
uint32_t modifiersOfParameter(int m) {
    if (m < 2) return 0;
    int bits = m - 1;
    return (bits & 1 ? eventShift : 0u) | (bits & 2 ? eventAlt : 0u) | (bits & 4 ? eventCtrl : 0u);
}

// The key of a control byte or an ASCII character, as the window's keyboard callback makes it:
// Ctrl's control codes go back to their key with Ctrl held, 127 is Backspace on terminals.
TerminalKey asciiKey(uint8_t c) {
    switch (c) {
    case 3: return {keyBreak, 0};  // Ctrl+C: the terminal's interrupt key is Ctrl+Break
    case 12: return {terminalRepaintKey, 0};
    case 26: return {terminalSuspendKey, 0};
    case 8:
    case 127: return {8, 0};
    case 9: return {9, 0};
    case 10:
    case 13: return {13, 0};
    case 0: return {' ', eventCtrl};
    case 28: return {'\\', eventCtrl};
    case 29: return {']', eventCtrl};
    case 30: return {'6', eventCtrl};
    case 31: return {'-', eventCtrl};
    case escape: return {27, 0};
    default: break;
    }
    if (c >= 1 && c <= 26) return {c + 96, eventCtrl};
    return {c, 0};
}

// Keys of the "CSI n ~" form by n.
int32_t tildeKey(int n) {
    switch (n) {
    case 1: case 7: return keyHome;
    case 2: return keyInsert;
    case 3: return keyDelete;
    case 4: case 8: return keyEnd;
    case 5: return keyPageUp;
    case 6: return keyPageDown;
    case 11: case 12: case 13: case 14: case 15: return keyF1 + (n - 11) * 0x100;
    case 17: case 18: case 19: case 20: case 21: return keyF1 + (n - 12) * 0x100;
    case 23: return keyF11;
    case 24: return keyF12;
    default: return 0;
    }
}

// Keys of the final letter of CSI and SS3 sequences.
int32_t letterKey(uint8_t f) {
    switch (f) {
    case 'A': return keyUpArrow;
    case 'B': return keyDownArrow;
    case 'C': return keyRight;
    case 'D': return keyLeft;
    case 'H': return keyHome;
    case 'F': return keyEnd;
    case 'P': return keyF1;
    case 'Q': return keyF1 + 0x100;
    case 'R': return keyF1 + 0x200;
    case 'S': return keyF1 + 0x300;
    case 'M': return 13;  // keypad Enter
    default: return 0;
    }
}

// Length of a CSI sequence starting at s[0] = Esc, s[1] = '[', or incomplete; the key it makes
// goes to *key (code 0: a sequence we do not know, swallowed whole).
int parseCsi(const std::string& s, size_t at, TerminalKey* key) {
    size_t i = at + 2;
    if (i >= s.size()) return incomplete;
    // The Linux console's F1 to F5: Esc [ [ A to E.
    if (s[i] == '[') {
        if (i + 1 >= s.size()) return incomplete;
        uint8_t f = static_cast<uint8_t>(s[i + 1]);
        *key = {f >= 'A' && f <= 'E' ? keyF1 + (f - 'A') * 0x100 : 0, 0};
        return static_cast<int>(i + 2 - at);
    }
    int params[4] = {0, 0, 0, 0};
    int count = 0;
    bool any = false;
    for (; i < s.size(); ++i) {
        if (i - at > maxSequenceLength) {
            *key = {cutSequenceKey, 0};  // no key is this long: dropped, with the rest of it
            return static_cast<int>(i - at);
        }
        uint8_t c = static_cast<uint8_t>(s[i]);
        if (c >= '0' && c <= '9') {
            if (count < 4 && params[count] < 10000) params[count] = params[count] * 10 + (c - '0');
            any = true;
        } else if (c == ';') {
            ++count;
        } else if (c >= 0x20 && c <= 0x3F) {
            // other parameter and intermediate bytes: kept in the sequence, no meaning for keys
        } else {
            break;
        }
    }
    if (i >= s.size()) return incomplete;
    uint8_t final = static_cast<uint8_t>(s[i]);
    int length = static_cast<int>(i + 1 - at);
    if (final < 0x40 || final > 0x7E) {  // not a sequence after all: the Esc stands alone
        *key = {27, 0};
        return 1;
    }
    uint32_t modifiers = modifiersOfParameter(count >= 1 ? params[1] : 0);
    if (final == '~') {
        *key = {tildeKey(any ? params[0] : 0), modifiers};
    } else if (final == 'Z') {
        *key = {9, eventShift};  // back tab
    } else {
        *key = {letterKey(final), modifiers};
    }
    return length;
}

// Length of a terminfo key sequence matching at at, incomplete when the bytes so far are the
// start of one, 0 when none matches.
int matchSequence(const KeyDecoder& d, size_t at, TerminalKey* key) {
    if (!d.sequences) return 0;
    bool prefix = false;
    for (const TerminalKeySequence& k : *d.sequences) {
        size_t left = d.pending.size() - at;
        if (left >= k.bytes.size()) {
            if (d.pending.compare(at, k.bytes.size(), k.bytes) == 0) {
                *key = {k.code, k.modifiers};
                return static_cast<int>(k.bytes.size());
            }
        } else if (k.bytes.compare(0, left, d.pending, at, left) == 0) {
            prefix = true;
        }
    }
    return prefix ? incomplete : 0;
}

// Length of one UTF-8 character at at (its code point to *c), incomplete, or 1 with c = 0 for
// a byte that starts none.
int parseUtf8(const std::string& s, size_t at, char32_t* c) {
    const int length = decodeUtf8(reinterpret_cast<const unsigned char*>(s.data()) + at, s.size() - at, c);
    if (length == utf8Incomplete) return incomplete;
    return length == 0 ? 1 : length;
}

// One key that does not start with Esc: a control byte, ASCII or a typed character. Returns
// its length or incomplete; code 0 swallows bytes that make no key.
int parsePlain(const KeyDecoder& d, size_t at, TerminalKey* key) {
    uint8_t b = static_cast<uint8_t>(d.pending[at]);
    if (b < 128) {
        *key = asciiKey(b);
        return 1;
    }
    char32_t c = eightBitCharacter(b);  // the terminal's 8-bit set (Latin-1 unless set otherwise)
    int length = 1;
    if (d.utf8) {
        length = parseUtf8(d.pending, at, &c);
        if (length == incomplete) return incomplete;
    }
    int32_t code = c == 0 ? -1 : codePageByte(c);
    *key = {code < 0 ? 0 : code, 0};
    return length;
}

// One key at at; with atEnd set (the wait is over) an Esc with nothing after it is the Esc key.
int parseKey(const KeyDecoder& d, size_t at, bool atEnd, TerminalKey* key) {
    const std::string& s = d.pending;
    if (static_cast<uint8_t>(s[at]) != escape) return parsePlain(d, at, key);
    int known = matchSequence(d, at, key);
    if (known > 0) return known;
    if (at + 1 >= s.size()) {
        if (!atEnd) return incomplete;
        *key = {27, 0};
        return 1;
    }
    uint8_t next = static_cast<uint8_t>(s[at + 1]);
    if (known == incomplete && !atEnd) return incomplete;
    if (next == '[') {
        int length = parseCsi(s, at, key);
        if (length != incomplete) return length;
        if (!atEnd) return incomplete;
        if (at + 2 >= s.size()) {
            *key = {'[', eventAlt};  // Alt+[ sends Esc [ and nothing more
            return 2;
        }
        *key = {cutSequenceKey, 0};  // a sequence cut by a slow link: dropped, never typed
        return static_cast<int>(s.size() - at);
    }
    if (next == 'O') {
        if (at + 2 >= s.size()) {
            if (!atEnd) return incomplete;
            *key = {'O', eventAlt};  // Alt+Shift+O, the only key that sends Esc O alone
            return 2;
        }
        *key = {letterKey(static_cast<uint8_t>(s[at + 2])), 0};
        return 3;
    }
    if (next == escape) {  // Esc Esc: the first one is the Esc key
        *key = {27, 0};
        return 1;
    }
    // Alt+key: the terminal's Esc prefix before the key's own bytes.
    int length = parsePlain(d, at + 1, key);
    if (length == incomplete) {
        if (!atEnd) return incomplete;
        *key = {27, 0};  // Esc, then a cut character that the flush drops
        return 1;
    }
    if (key->code == terminalSuspendKey || key->code == keyBreak || key->code == terminalRepaintKey) {
        *key = {27, 0};  // Alt+Ctrl+Z / C / L: the Esc, then the control key on its own
        return 1;
    }
    key->modifiers |= eventAlt;
    return 1 + length;
}

const std::string pasteStart = "\x1b[200~", pasteEnd = "\x1b[201~";

// Length of mark at at, incomplete when the bytes so far are its start, 0 when it is not there.
int matchMark(const std::string& s, size_t at, const std::string& mark) {
    size_t left = s.size() - at;
    if (left >= mark.size()) return s.compare(at, mark.size(), mark) == 0 ? static_cast<int>(mark.size()) : 0;
    return mark.compare(0, left, s, at, left) == 0 ? incomplete : 0;
}

// One pasted key: line ends are Enter (CR LF once), Tab is Tab, any other byte or character is
// typed as it stands (a control byte as its character, an Esc as the Esc character).
int parsePasted(KeyDecoder* d, size_t at, bool atEnd, TerminalKey* key) {
    const std::string& s = d->pending;
    uint8_t b = static_cast<uint8_t>(s[at]);
    if (b == escape) {
        int end = matchMark(s, at, pasteEnd);
        if (end == incomplete && !atEnd) return incomplete;
        if (end > 0) {
            d->pasting = false;
            d->afterReturn = false;
            *key = {0, 0};
            return end;
        }
    }
    bool lineFeedAfterReturn = b == '\n' && d->afterReturn;
    d->afterReturn = b == '\r';
    if (lineFeedAfterReturn) {
        *key = {0, 0};
        return 1;
    }
    if (b == '\r' || b == '\n') {
        *key = {13, 0};
        return 1;
    }
    if (b < 128) {
        *key = {b == 0 ? int32_t{keyCharacterZero} : int32_t{b}, 0};
        return 1;
    }
    int length = parsePlain(*d, at, key);
    if (length == incomplete && atEnd) return static_cast<int>(s.size() - at);  // a cut character
    return length;
}

bool decode(KeyDecoder* d, bool atEnd, std::vector<TerminalKey>* keys) {
    size_t at = 0;
    while (at < d->pending.size()) {
        // The rest of a sequence cut by the last wait, or of one too long to be a key: its
        // parameter bytes and its final byte are dropped.
        if (d->cutSequence && !d->pasting) {
            uint8_t b = static_cast<uint8_t>(d->pending[at]);
            d->cutSequence = b >= 0x20 && b < 0x40;
            if (b >= 0x20 && b <= 0x7E) {
                ++at;
                continue;
            }
        }
        TerminalKey key{0, 0};
        int length;
        if (d->pasting) {
            length = parsePasted(d, at, atEnd, &key);
        } else {
            length = matchMark(d->pending, at, pasteStart);
            if (length == incomplete && atEnd) length = 0;
            if (length > 0) {
                d->pasting = true;
                d->afterReturn = false;
            } else {
                length = parseKey(*d, at, atEnd, &key);
                if (key.code == cutSequenceKey) {
                    d->cutSequence = true;
                    d->cutByWait = atEnd;
                    key.code = 0;
                }
            }
        }
        if (length == incomplete) break;
        if (key.code != 0) keys->push_back(key);
        at += static_cast<size_t>(length);
    }
    d->pending.erase(0, at);
    if (atEnd) d->pending.clear();  // a cut UTF-8 character
    // Only the read right after a wait may bring the rest of what the wait cut.
    if (!atEnd && d->cutByWait) d->cutSequence = d->cutByWait = false;
    return !d->pending.empty();
}

}  // namespace

bool feedKeyDecoder(KeyDecoder* decoder, const uint8_t* bytes, size_t count, std::vector<TerminalKey>* keys) {
    decoder->pending.append(reinterpret_cast<const char*>(bytes), count);
    return decode(decoder, false, keys);
}

void flushKeyDecoder(KeyDecoder* decoder, std::vector<TerminalKey>* keys) { decode(decoder, true, keys); }

int escapeDelayMs(const char* escDelay) {
    constexpr int fallback = 100;
    if (escDelay == nullptr || *escDelay == 0) return fallback;
    long value = 0;
    for (const char* p = escDelay; *p; ++p) {
        if (*p < '0' || *p > '9') return fallback;
        value = value * 10 + (*p - '0');
        if (value > 10000) return fallback;
    }
    return value >= 1 ? static_cast<int>(value) : fallback;
}


void deliverTerminalKey(const TerminalKey& key) {
    if (key.code <= 0 && key.code != keyCharacterZero) return;
    keyDownWithModifiers(key.code, key.modifiers);
    keyUp(key.code);
}
