// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/process.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

std::string executableFolder() {
    char path[4096];
    // readlink adds no terminating NUL, so the string is built from the returned length n, and n
    // <= 0 covers failure.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    std::string p(path, static_cast<size_t>(n));
    size_t cut = p.find_last_of('/');
    // An executable at "/prog" has its last '/' at index 0 and gives "/" rather than an empty
    // string.
    return cut == std::string::npos ? std::string() : p.substr(0, cut == 0 ? 1 : cut);
}

void setExtendedPrecision() {
#if defined(__x86_64__) || defined(__i386__)
    fpu_control_t cw;
    _FPU_GETCW(cw);
    cw = (cw & ~_FPU_EXTENDED) | _FPU_EXTENDED;  // precision control: 64-bit significand
    // With every exception masked, the model's division by a zero cosZenith yields an infinity or
    // a NaN instead of a trap.
    cw |= _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
    _FPU_SETCW(cw);
#endif
}

void exitProcess(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    // _Exit does not flush stdio, which is why both streams are flushed first.
    std::_Exit(code);
}
