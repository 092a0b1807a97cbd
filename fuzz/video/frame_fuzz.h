// Shared body of the frame decoder fuzz targets. The first three bytes choose the frame's
// width and height (1-64 each) and the source depth among `depths`; the rest is one frame, decoded
// twice in each layout so that inter-frame state is exercised too. Output buffers are sized
// exactly, so the sanitiser sees any write past the frame.
#pragma once

#include "video/frame_decoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

template <size_t DepthCount>
void FuzzOneFrame(const char (&code)[5], const int (&depths)[DepthCount], const uint8_t* data, size_t size)
{
    if (size < 3)
        return;
    int width = 1 + (data[0] & 63);
    int height = 1 + (data[1] & 63);
    const int depth = depths[data[2] % DepthCount];
    data += 3;
    size -= 3;
    static uint32_t palette[256];
    FrameDecoder decoder;
    if (!decoder.Prepare(reinterpret_cast<const uint8_t*>(code), width, height, depth, palette, nullptr) ||
        !decoder.AllocateWorkFrame(size_t(width) * height))
        return;
    for (bool bgr24 : {false, true}) {
        std::vector<uint8_t> out(decoder.OutputBytes(bgr24));
        decoder.Decode(data, size, out.data(), bgr24);
        decoder.Decode(data, size, out.data(), bgr24);
    }
}
