// A benchmark picture: smooth fields with some grain, as a scan or photograph would have, so
// neither the caches nor the look-ups are flattered. Ends the benchmark when it cannot be made.
#pragma once

#include "imaging/dib_image.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

inline DibImage MakeGrainyPicture(int depth, int width, int height, const RGBQUAD* palette = nullptr,
                                  int paletteSize = 0)
{
    DibImage image;
    if (!CreateDib(image, depth, width, height, palette, paletteSize)) {
        std::fprintf(stderr, "cannot make the %d-bit picture\n", depth);
        std::exit(1);
    }
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        BYTE* row = ImageRow(image, y);
        for (int x = 0; x < width * depth / 8; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = BYTE((x / 7 + y / 5) + (seed >> 28));
        }
    }
    return image;
}
