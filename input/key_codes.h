// SPDX-License-Identifier: GPL-2.0-or-later
// Runtime key codes: the values that key events carry from the window layer to keyDown and
// keyUp. Characters are their own byte; extended keys are their PC scan code times 256; locks,
// modifiers, Pause and Break live above 100000, out of the way of both.
#pragma once
#include <cstdint>

enum : int32_t {
    keyCharacterZero = 200013,  // the character 0 (code 0 itself never travels)

    keyF1 = 0x3B00,  // F1 to F10 follow at steps of 0x100
    keyF4 = 0x3E00,
    keyF10 = 0x4400,
    keyF11 = 0x8500,
    keyF12 = 0x8600,
    keyHome = 0x4700,
    keyUpArrow = 0x4800,
    keyPageUp = 0x4900,
    keyLeft = 0x4B00,
    keyRight = 0x4D00,
    keyEnd = 0x4F00,
    keyDownArrow = 0x5000,
    keyPageDown = 0x5100,
    keyInsert = 0x5200,
    keyDelete = 0x5300,

    keyNumLock = 100300,
    keyCapsLock = 100301,
    keyScrollLock = 100302,
    keyRightShift = 100303,
    keyLeftShift = 100304,
    keyRightCtrl = 100305,
    keyLeftCtrl = 100306,
    keyRightAlt = 100307,
    keyLeftAlt = 100308,
    keyPause = 100019,
    keyBreak = 100318,

    markerScrollLockOn = 200011,  // held-key set only
    markerInsertModeOn = 200012,  // held-key set only
};
