// Fuzz target: one uncompressed frame through the frame decoder, as bitmap rows of any depth a
// header may claim (bit 7 of the first byte clear) or as "RAW " pixels (set).
#include "fuzz/video/frame_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0 && (data[0] & 0x80))
        FuzzOneFrame("RAW ", {24, 32}, data, size);
    else
        FuzzOneFrame("\0\0\0\0", {0, 1, 4, 8, 16, 24, 32}, data, size);
    return 0;
}
