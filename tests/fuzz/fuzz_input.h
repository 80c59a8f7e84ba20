// SPDX-License-Identifier: GPL-2.0-or-later
// What the fuzz targets share: reading their input as a stream of bytes (zeros once it runs
// out), and the check that stops the run with a crash libFuzzer records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

inline void check(bool ok) {
    if (!ok) std::abort();
}

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    bool more() const { return at < size; }
    // The next sizeof(T) bytes as a T.
    template <class T>
    T value() {
        T v{};
        uint8_t raw[sizeof(T)] = {};
        for (auto& b : raw) b = byte();
        std::memcpy(&v, raw, sizeof v);
        return v;
    }
};
