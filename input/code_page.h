// Typed characters reach us in Latin-1 (the X keyboard callbacks); the runtime's text is code
// page 437 end to end, so every character above 127 is converted before it is queued.
#pragma once
#include <cstdint>

// The code-page-437 byte of a Latin-1 character, or -1 when code page 437 has no such character.
// Bytes 0 to 127 are the same in both.
int32_t latin1ToCp437(uint8_t latin1);
