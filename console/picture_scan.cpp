// SPDX-License-Identifier: GPL-2.0-or-later
// The field scan of a picture: which characters make one numeric field, read with a small
// state machine, and the string fields ('&', '!', '\ \').
#include "console/picture_field.h"

namespace {

// True only when at least n bytes remain and all of them equal c.
bool runOf(const uint8_t* p, int32_t remaining, uint8_t c, int32_t n) {
    if (remaining < n) return false;
    for (int32_t i = 0; i < n; ++i)
        if (p[i] != c) return false;
    return true;
}

}  // namespace

// Example: "**$#,##.##" gives starFill and currency with 2 places, then '#' and ',' and "##" raise
// the integer places to 6, '.' moves to state 3, and "##" gives 2 fraction places, ending at 10.
// "+." stops in state 3 with no places and is not a field, but ".#" is.
bool scanPictureField(const uint8_t* picture, int32_t length, int32_t position, PictureField* field) {
    *field = PictureField{};
    field->start = position;
    int32_t i = position;
    int32_t& state = field->state;
    while (i < length) {
        const uint8_t* p = picture + i;
        uint8_t c = *p;
        int32_t remaining = length - i;
        // A sign counts as trailing only after a place or the point; it is taken and ends the
        // scan.
        if (state >= 2 && (c == '+' || c == '-')) {
            (c == '+' ? field->trailingPlus : field->trailingMinus) = 1;
            ++i;
            break;  // a trailing sign closes the field
        }
        // Five carets are tried before four, so "^^^^^" yields 3 exponent digits rather than 2
        // plus a stray caret. An exponent is accepted only after a place or the point.
        if ((state == 2 || state == 3) && remaining > 4 && runOf(p, remaining, '^', 5)) {
            field->expDigits = 3;
            state = 4;
            i += 5;
        } else if ((state == 2 || state == 3) && remaining > 3 && runOf(p, remaining, '^', 4)) {
            field->expDigits = 2;
            state = 4;
            i += 4;
        } else if (state == 3 && c == '#') {
            ++field->fracPositions;
            ++i;
        } else if (state == 2 && c == ',') {
            field->comma = 1;
            ++field->intPositions;
            ++i;
        } else if (state <= 2 && c == '#') {
            ++field->intPositions;
            state = 2;
            ++i;
        } else if (state <= 2 && c == '.') {
            field->point = 1;
            state = 3;
            ++i;
        } else if (state <= 1 && remaining > 2 && p[0] == '*' && p[1] == '*' && p[2] == '$') {
            field->starFill = 1;
            field->currency = 1;
            field->intPositions = 2;
            state = 2;
            i += 3;
        } else if (state <= 1 && remaining > 1 && p[0] == '*' && p[1] == '*') {
            field->starFill = 1;
            field->intPositions = 2;
            state = 2;
            i += 2;
        } else if (state <= 1 && remaining > 1 && p[0] == '$' && p[1] == '$') {
            field->currency = 1;
            field->intPositions = 1;
            state = 2;
            i += 2;
        } else if (state == 0 && c == '+') {
            field->leadingPlus = 1;
            state = 1;
            ++i;
        } else {
            break;
        }
    }
    // end is the first byte not taken into the field.
    field->end = i;
    return state >= 2 && (field->intPositions != 0 || field->fracPositions != 0);
}

int32_t stringFieldWidth(const uint8_t* picture, int32_t length, int32_t position) {
    uint8_t c = picture[position];
    if (c == '&') return -1;
    if (c == '!') return 1;
    if (c != '\\') return 0;
    int32_t i = position + 1;
    while (i < length && picture[i] == ' ') ++i;
    if (i < length && picture[i] == '\\') return i - position + 1;
    return 0;  // no closing partner: an ordinary character
}
