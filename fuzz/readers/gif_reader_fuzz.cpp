// Fuzzes the GIF reader with whole files.
#include "fuzz/imaging/reader_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBuiltinLoad(u"fuzz.gif", data, size);
    return 0;
}
