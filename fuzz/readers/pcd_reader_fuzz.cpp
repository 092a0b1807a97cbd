// Fuzzes the PCD reader with whole files.
#include "fuzz/readers/reader_fuzz_main.h"
#include "imaging/builtin_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzReader(CreatePcdReader, data, size);
}
