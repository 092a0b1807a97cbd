// Output of the decoders that place rows themselves: either 5-6-5 words with the top row first
// (playback) or blue-green-red bytes with the bottom row first (stills). Coordinates are
// picture rows counted from the top; callers keep them inside the frame.
#pragma once

#include "video/pixel_formats.h"

#include <cstdint>

struct Sink565 {
    using Pixel = uint16_t;
    uint16_t* frame;
    int width;
    int height;
    static Pixel From555(uint16_t c) { return Rgb555To565(c); }
    void Put(int x, int y, Pixel p) const { frame[size_t(y) * width + x] = p; }
    void Put4(int x, int y, Pixel a, Pixel b, Pixel c, Pixel d) const
    {
        uint16_t* row = frame + size_t(y) * width + x;
        row[0] = a;
        row[1] = b;
        row[2] = c;
        row[3] = d;
    }
    void Put555(int x, int y, uint16_t c) const { frame[size_t(y) * width + x] = Rgb555To565(c); }
    void PutRgb(int x, int y, uint8_t r, uint8_t g, uint8_t b) const { frame[size_t(y) * width + x] = Rgb565(r, g, b); }
};

struct SinkBgr {
    struct Pixel {
        uint8_t bgr[3];
    };
    uint8_t* frame;
    int width;
    int height;
    static Pixel From555(uint16_t c)
    {
        Pixel p;
        Rgb555ToBgr(c, p.bgr);
        return p;
    }
    void Put(int x, int y, Pixel p) const
    {
        uint8_t* at = At(x, y);
        at[0] = p.bgr[0];
        at[1] = p.bgr[1];
        at[2] = p.bgr[2];
    }
    void Put4(int x, int y, Pixel a, Pixel b, Pixel c, Pixel d) const
    {
        uint8_t* at = At(x, y);
        for (const Pixel& p : {a, b, c, d}) {
            at[0] = p.bgr[0];
            at[1] = p.bgr[1];
            at[2] = p.bgr[2];
            at += 3;
        }
    }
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
