// SQLite's memory, from pools of our own. Some profile keys are written every
// physics step of a flight, and each write makes SQLite take and give back a
// handful of small blocks (bound text, cursors, records). Served from free
// lists that keep what was given back, a steady write touches the system
// heap no more once the pools have found their size; only a block bigger
// than the largest pool goes to the system allocator.
#pragma once

#include <cstddef>

namespace zx {

// Hands SQLite the pools. Must come before SQLite's first use in the
// process (the profile store calls it before it opens anything); false when
// SQLite is already running on its own allocator (it then keeps that one).
bool useSqlitePoolMemory();

// Blocks the pools took from the system so far (they are never given back).
size_t sqlitePoolSlabs();

}  // namespace zx
