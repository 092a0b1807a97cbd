// Fuzzes the TIFF reader with whole files.
#include "fuzz/imaging/reader_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBuiltinLoad(u"fuzz.tiff", data, size);
    return 0;
}
