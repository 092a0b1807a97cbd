// Output of the decoders that place rows themselves: either 5-6-5 words with the top row first
// (playback) or blue-green-red bytes with the bottom row first (stills). Coordinates are
// picture rows counted from the top; callers keep them inside the frame.
#pragma once

#include "video/pixel_formats.h"

#include <cstdint>

struct Sink565 {
    uint16_t* frame;
    int width;
    int height;
    void Put555(int x, int y, uint16_t c) const { frame[size_t(y) * width + x] = Rgb555To565(c); }
    void PutRgb(int x, int y, uint8_t r, uint8_t g, uint8_t b) const { frame[size_t(y) * width + x] = Rgb565(r, g, b); }
};

struct SinkBgr {
    uint8_t* frame;
    int width;
    int height;
    uint8_t* At(int x, int y) const { return frame + (size_t(height - 1 - y) * width + x) * 3; }
    void Put555(int x, int y, uint16_t c) const { Rgb555ToBgr(c, At(x, y)); }
    void PutRgb(int x, int y, uint8_t r, uint8_t g, uint8_t b) const
    {
        uint8_t* p = At(x, y);
        p[0] = b;
        p[1] = g;
        p[2] = r;
    }
};
