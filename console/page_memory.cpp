// SPDX-License-Identifier: GPL-2.0-or-later
// Block moves and fills of page memory with relaxed atomic units, so that frame composition
// may copy the shown page while it changes.
#include "console/text_page.h"

namespace {

// Copies count units of Unit through pageLoad and pageStore, forward when the destination lies
// below the source and backward when above, so overlapping ranges move intact; equal pointers copy
// nothing.
template <class Unit>
void moveAs(uint8_t* to, const uint8_t* from, uint32_t count) {
    Unit* dst = reinterpret_cast<Unit*>(to);
    const Unit* src = reinterpret_cast<const Unit*>(from);
    if (dst < src) {
        for (uint32_t i = 0; i < count; ++i) pageStore(dst[i], pageLoad(src[i]));
    } else if (dst > src) {
        for (uint32_t i = count; i-- > 0;) pageStore(dst[i], pageLoad(src[i]));
    }
}

// first and count are in units, not bytes: with uint16_t units, first 3 starts at byte 6.
template <class Unit>
void fillAs(uint8_t* memory, uint32_t first, uint32_t count, Unit value) {
    Unit* dst = reinterpret_cast<Unit*>(memory) + first;
    for (uint32_t i = 0; i < count; ++i) pageStore(dst[i], value);
}

}  // namespace

// count is in units of unitBytes; a unit size other than 1, 2 or 4 moves nothing.
void moveUnits(uint8_t* to, const uint8_t* from, uint32_t count, uint32_t unitBytes) {
    switch (unitBytes) {
    case 1: moveAs<uint8_t>(to, from, count); break;
    case 2: moveAs<uint16_t>(to, from, count); break;
    case 4: moveAs<uint32_t>(to, from, count); break;
    default: break;
    }
}

// value is cut to the unit's width, so 0x1234 with unitBytes 1 stores 0x34 in each unit; other
// unit sizes fill nothing.
void fillUnits(uint8_t* memory, uint32_t first, uint32_t count, uint32_t unitBytes, uint32_t value) {
    switch (unitBytes) {
    case 1: fillAs<uint8_t>(memory, first, count, static_cast<uint8_t>(value)); break;
    case 2: fillAs<uint16_t>(memory, first, count, static_cast<uint16_t>(value)); break;
    case 4: fillAs<uint32_t>(memory, first, count, value); break;
    default: break;
    }
}
