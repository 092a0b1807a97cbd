// Fuzz target: one frame through the frame decoder as "RLE ".
#include "fuzz/video/frame_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzOneFrame("RLE ", {24, 24}, data, size);
    return 0;
}
