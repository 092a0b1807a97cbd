// Allocation as an unsanitised build does it, for the DICOM decoding worker. GDCM allocates
// (and clears) whatever length a damaged file declares; the decoding process's address-space
// limit refuses it, operator new throws std::bad_alloc, and the decode ends as a damaged file.
// Under the address checker, a refused operator new ends the process with a report instead,
// so the worker would die, and be forked anew, on most of the fuzzer's inputs.
//
// Throwing new is therefore plain malloc here, and the checker lets malloc return null. Memory
// still comes from the checker's allocator, so overflows and leaks are reported as before;
// only a mismatch between new and free goes unseen in this target.
#include "fuzz/plugins/throwing_new.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::size_t g_largestAllocation = SIZE_MAX;

}  // namespace

void LimitSingleAllocations(std::size_t bytes)
{
    g_largestAllocation = bytes;
}

extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1:alloc_dealloc_mismatch=0";
}

void* operator new(std::size_t size)
{
    if (size > g_largestAllocation) throw std::bad_alloc();
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}
