// SPDX-License-Identifier: GPL-2.0-or-later
// Storage of the program's variables: a bump arena that is never freed. A request that does not
// fit opens a new block of twice the previous size plus the request; older blocks stay put.
#pragma once
#include <cstddef>

// Returns zeroed storage of at least bytes (rounded up to 8). Critical error 504 when no block
// can be had.
void* arenaAllocate(size_t bytes);
