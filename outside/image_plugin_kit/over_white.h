// Transparent pictures are shown laid over white, as the GIF reader shows its transparent colour.
#pragma once

#include "platform/win_types.h"

// A sample of `colour` with opacity `alpha` (0 … 255) over white.
inline BYTE OverWhite(unsigned colour, unsigned alpha)
{
    return BYTE((colour * alpha + 255u * (255u - alpha) + 127u) / 255u);
}

// Converts one row of `width` pixels of `channels` samples: 2 (grey, alpha) becomes grey, 4
// (blue, green, red, alpha) becomes blue, green, red, both laid over white; 1 and 3 are copied.
void RowOverWhite(const BYTE* from, BYTE* to, int width, int channels);
