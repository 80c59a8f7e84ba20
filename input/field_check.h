// SPDX-License-Identifier: GPL-2.0-or-later
// The check of one numeric field of a typed line against its variable's type: a field that
// could not become a value of that type is refused as soon as the offending character is typed.
// A field that passes is converted and stored, so the variable always holds what is on screen.
#pragma once
#include <cstdint>

// Bits of an input type word.
enum : uint32_t {
    typeSizeMask = 0x1FF,      // size of a numeric variable in bits
    typeWholeLine = 1u << 9,   // with typeString on slot 1: commas and quotes are ordinary
    typeNoStore = 1u << 24,    // the value is not copied into the target
    typeUnsigned = 1u << 28,
    typeFloat = 1u << 29,
    typeString = 1u << 30,
};
constexpr uint32_t wholeLineTypeWord = 0xFFFFFE00;
constexpr uint32_t singleTypeWord = typeFloat | 32;
constexpr uint32_t doubleTypeWord = typeFloat | 64;
constexpr uint32_t stringTypeWord = typeString;

// Bytes of a numeric variable of the type (4, 8 or 32 for floats, 1 to 8 for integers).
int numericTypeBytes(uint32_t type);

// Sets the variable to 0 (unless typeNoStore), checks the field and, when it passes, stores its
// value. An empty field passes with 0. Returns false when the field is refused.
bool storeNumericField(const uint8_t* field, int32_t length, uint32_t type, void* target);
