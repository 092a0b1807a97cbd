// Fuzzes the PCD reader with whole files.
#include "fuzz/imaging/reader_fuzz_support.h"

namespace {

// The file's size alone chooses the layout: the small image pac, or the large base image.
constexpr size_t kSmallPacSize = 98304;
constexpr size_t kSmallDataOffset = 0xB800, kLargeDataOffset = 0x30000;
constexpr size_t kSmallWidth = 384, kLargeWidth = 768;
// The reader converts every pair of rows the file holds in the same way, and most of a run went
// into converting rows: the file keeps its size, but its reads end after this many row pairs.
constexpr size_t kRowPairBudget = 8;

size_t ReadableBytes(size_t size)
{
    const bool small = size == kSmallPacSize;
    const size_t rowPairBytes = 3 * (small ? kSmallWidth : kLargeWidth);
    return (small ? kSmallDataOffset : kLargeDataOffset) + kRowPairBudget * rowPairBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBuiltinLoad(u"fuzz.pcd", data, size, ReadableBytes(size));
    return 0;
}
