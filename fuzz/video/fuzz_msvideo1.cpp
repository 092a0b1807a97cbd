// Fuzz target: one frame through the frame decoder as "CRAM".
#include "fuzz/video/frame_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzOneFrame("CRAM", {8, 16}, data, size);
    return 0;
}
