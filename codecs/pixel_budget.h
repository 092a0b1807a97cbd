// The largest picture the library's decoder takes on, for code linked with the decoder itself.
// The shared library does not export it: its callers always get libavcodec's own limit.
#pragma once

#include <cstdint>

// Pictures of more than `pixels` pixels are refused by every decoder a later `init` opens, as
// the frames of a damaged stream are; 0 (the default) leaves libavcodec's own limit. The
// fuzzing harness sets a small budget, so that a header declaring a huge picture costs little.
void SetCodecsPixelBudget(int64_t pixels);
