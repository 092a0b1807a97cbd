// Uncompressed frames: device-independent bitmap rows (bottom row first, rows padded to four
// bytes) of 8 bits with a palette or 24 bits, and "RAW " frames of 32-bit alpha-red-green-blue
// pixels, top row first.
#pragma once

#include <cstddef>
#include <cstdint>

struct UncompressedFormat {
    int width;
    int height;
    int depth;
    const uint32_t* palette32;   // 256 entries, blue lowest; for 8-bit frames
    const uint16_t* palette565;  // the same colours as 5-6-5 words
    bool top_down;               // rows stored top row first (a bitmap of negative height)
};

// False for an unsupported depth or a frame shorter than its rows.
bool DecodeUncompressedRows(const UncompressedFormat& format, const uint8_t* data, size_t size, uint8_t* out,
                            bool bgr24);
bool DecodeRawArgb(const UncompressedFormat& format, const uint8_t* data, size_t size, uint8_t* out, bool bgr24);
