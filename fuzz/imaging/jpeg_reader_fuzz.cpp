#include "fuzz/imaging/reader_fuzz_support.h"
#include "imaging/jpeg_memory.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A tiny file may declare a 16384 × 16384 progressive picture; the library's budget, not
    // the fuzzer's memory limit, has to be what refuses it.
    static const bool budget = (SetJpegMemoryBudget(size_t(32) << 20), true);
    (void)budget;
    FuzzBuiltinLoad(u"fuzz.jpg", data, size);
    if (JpegMemoryInUse() != 0) std::abort();  // every load must give back all library memory
    return 0;
}
