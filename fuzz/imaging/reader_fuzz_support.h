// Runs one built-in reader over fuzz input the way the pipeline does. The first byte picks the
// load flags (full size, reduce, fit screen, fit double), so the reduction paths are fuzzed too.
#pragma once

#include <cstddef>
#include <cstdint>

void FuzzBuiltinLoad(const char16_t* fileName, const uint8_t* data, size_t size);
