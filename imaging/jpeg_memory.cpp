#include "imaging/jpeg_memory.h"

#include "imaging/allocator_hooks.h"

#include <atomic>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

namespace {

std::atomic<size_t> g_budget{size_t(3) << 29};
std::atomic<size_t> g_inUse{0};

// Each block carries its size in front, so release can give back exactly what it took.
constexpr size_t kPrefix = alignof(std::max_align_t);

void* Take(size_t bytes)
{
    if (bytes > g_budget.load() || g_inUse.load() > g_budget.load() - bytes) return nullptr;
    auto* block = static_cast<unsigned char*>(CodecAllocate(bytes + kPrefix));
    if (!block) return nullptr;
    *reinterpret_cast<size_t*>(block) = bytes;
    g_inUse += bytes;
    return block + kPrefix;
}

void Give(void* memory)
{
    if (!memory) return;
    auto* block = static_cast<unsigned char*>(memory) - kPrefix;
    g_inUse -= *reinterpret_cast<size_t*>(block);
    CodecFree(block);
}

}  // namespace

size_t SetJpegMemoryBudget(size_t bytes) { return g_budget.exchange(bytes); }

size_t JpegMemoryInUse() { return g_inUse.load(); }

// The library resolves these by name at link time (they replace its own jmemnobs module).
extern "C" {

void* jpeg_get_small(j_common_ptr, size_t bytes) { return Take(bytes); }
void jpeg_free_small(j_common_ptr, void* memory, size_t) { Give(memory); }
void* jpeg_get_large(j_common_ptr, size_t bytes) { return Take(bytes); }
void jpeg_free_large(j_common_ptr, void* memory, size_t) { Give(memory); }

// Whatever the library asks for is reported available; the budget refuses the allocation
// itself if it is too much.
size_t jpeg_mem_available(j_common_ptr, size_t, size_t max_bytes_needed, size_t) { return max_bytes_needed; }

void jpeg_open_backing_store(j_common_ptr cinfo, void*, long) { ERREXIT(cinfo, JERR_NO_BACKING_STORE); }

long jpeg_mem_init(j_common_ptr) { return 0; }  // no memory limit of the library's own
void jpeg_mem_term(j_common_ptr) {}

}  // extern "C"
