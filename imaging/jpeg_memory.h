// The JPEG library's system-memory functions, supplied by the program: its memory comes through
// the codec allocator hooks, it never gets a backing store, and it may hold at most a budget of
// memory at once, so that a lying header cannot make it ask for gigabytes.
#pragma once

#include <cstddef>

// The most the library may hold at once (default 1.5 GiB). Returns the previous budget.
size_t SetJpegMemoryBudget(size_t bytes);

// Bytes the library holds right now (0 between loads).
size_t JpegMemoryInUse();
