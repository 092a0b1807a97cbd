// Fuzz target: one frame through the frame decoder as "CVID".
#include "fuzz/video/frame_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzOneFrame("CVID", {24, 24}, data, size);
    return 0;
}
