/*
 * Flattens one row of pixels with alpha over white using OverWhite and drops the alpha sample;
 * other channel counts are copied unchanged.
 */
#include "outside/image_plugin_kit/over_white.h"

#include <algorithm>

void RowOverWhite(const BYTE* from, BYTE* to, int width, int channels)
{
    switch (channels) {
    case 2:
        for (int x = 0; x < width; ++x) to[x] = OverWhite(from[2 * x], from[2 * x + 1]);
        return;
    case 4:
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) to[3 * x + c] = OverWhite(from[4 * x + c], from[4 * x + 3]);
        return;
    default:
        std::copy_n(from, size_t(width) * size_t(channels), to);
    }
}
