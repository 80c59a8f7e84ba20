// SPDX-License-Identifier: GPL-2.0-or-later
// Emscripten 3.1.6's C++ library predates std::bit_cast and std::atomic_ref; the compiler's
// builtins do the same jobs. Included before every source of the web build, and only there.
#pragma once
#include <atomic>
#include <bit>

namespace std {
#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast between types of the same size");
    return __builtin_bit_cast(To, from);
}
#endif
#if !defined(__cpp_lib_atomic_ref)
// The loads and stores of a plain object done atomically, which is all the program asks of it.
template <class T>
struct atomic_ref {
    T* object;
    explicit atomic_ref(T& o) noexcept : object(&o) {}
    void store(T value, memory_order order = memory_order_seq_cst) const noexcept {
        __atomic_store_n(object, value, int(order));
    }
    T load(memory_order order = memory_order_seq_cst) const noexcept { return __atomic_load_n(object, int(order)); }
};
#endif
}  // namespace std
