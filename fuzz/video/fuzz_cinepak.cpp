// Fuzz target: one frame through the frame decoder as "CVID".
#include "fuzz/video/frame_fuzz.h"

namespace {

// Every strip a frame declares costs the decoder a pair of codebooks of 20 KB, allocated, cleared
// and copied from the strip before. Past six strips that no longer fits the sanitiser's pooled
// blocks and each run maps and clears fresh pages, which costs more than the decoding itself. A
// seventh strip takes no path the second to sixth do not, so frames declaring from seven strips to
// the most the decoder takes are left out; more than that still reach it, and it refuses them.
constexpr int kStripBudget = 6;
constexpr size_t kStripCountAt = 3 + 8;  // the size and depth bytes, then flags, length, width, height

bool OverStripBudget(const uint8_t* data, size_t size)
{
    if (size < kStripCountAt + 2) return false;
    const int strips = data[kStripCountAt] << 8 | data[kStripCountAt + 1];
    return strips > kStripBudget && strips <= CinepakDecoder::kMaxStrips;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (OverStripBudget(data, size)) return 0;
    FuzzOneFrame("CVID", {24, 24}, data, size);
    return 0;
}
