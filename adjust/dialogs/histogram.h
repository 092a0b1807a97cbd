// The histogram of a picture's grey levels, as the Adjust Colors dialog shows it.
#pragma once

#include "imaging/dib_image.h"

#include <array>
#include <cstdint>

using Histogram = std::array<uint64_t, 256>;

// 256 bins of luminance: of each pixel's palette entry for 8-bit pictures (indexes the palette
// does not hold count as black), of each pixel for 24-bit ones; empty for other depths.
Histogram ComputeHistogram(const DibImage& image);

// The height the bars are scaled to: the five fullest bins are cut down to the sixth-fullest
// count, so that one huge bin (a background) does not flatten the rest. Returns that count: 0
// when fewer than six bins hold anything, and then no bars can be scaled.
uint64_t FlattenPeaks(Histogram& bins);
