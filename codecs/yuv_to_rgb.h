// Planar 4:2:0 YUV to the player's RGB layouts, in 10-bit fixed point. Each chroma pair
// serves a 2 x 2 block of luma samples (no interpolation), and clamping goes through tables.
#pragma once

#include <cstdint>

struct Yuv420Planes {
    const uint8_t* y;
    const uint8_t* u;  // Cb
    const uint8_t* v;  // Cr
    int y_stride;
    int u_stride;
    int v_stride;
};

// Converts width x height pixels, top row first, into rows of out_pitch words (5-6-5:
// red in bits 15-11, green 10-5, blue 4-0).
void ConvertYuv420ToRgb565(const Yuv420Planes& in, int width, int height, uint16_t* out, int out_pitch);

// Same colours as three bytes per pixel (blue, green, red); out_pitch in bytes.
void ConvertYuv420ToBgr24(const Yuv420Planes& in, int width, int height, uint8_t* out, int out_pitch);
