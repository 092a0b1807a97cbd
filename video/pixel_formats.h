// The player's pixel conversions. Frames for the screen are RGB 5-6-5 words, stills are
// blue-green-red bytes; the rules below are the exact ones every decoder shares.
#pragma once

#include <cstddef>
#include <cstdint>

inline uint16_t Rgb565(uint8_t red, uint8_t green, uint8_t blue)
{
    return uint16_t((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3);
}

// A 32-bit palette entry holds blue in its lowest byte, then green, then red.
inline uint16_t Palette32To565(uint32_t entry)
{
    return Rgb565(uint8_t(entry >> 16), uint8_t(entry >> 8), uint8_t(entry));
}

// 15-bit 5-5-5 to 5-6-5: red and green move up one bit, the new green low bit stays 0.
inline uint16_t Rgb555To565(uint16_t c)
{
    return uint16_t(((c & 0x7FE0) << 1) | (c & 0x1F));
}

// 5-6-5 back to bytes; the low bits are left zero rather than filled from the high ones.
inline void Rgb565ToBgr(uint16_t word, uint8_t* bgr)
{
    bgr[0] = uint8_t(word << 3);
    bgr[1] = uint8_t((word >> 3) & 0xFC);
    bgr[2] = uint8_t((word >> 8) & 0xF8);
}

inline void Rgb555ToBgr(uint16_t c, uint8_t* bgr)
{
    bgr[0] = uint8_t((c & 0x1F) << 3);
    bgr[1] = uint8_t(((c >> 5) & 0x1F) << 3);
    bgr[2] = uint8_t(((c >> 10) & 0x1F) << 3);
}

// One row of blue-green-red pixels to 5-6-5 words.
void Bgr24RowTo565(const uint8_t* bgr, uint16_t* out, int count);

// Swaps row k with row (rows - 1 - k) in place. Without memory for the one-row temporary the
// rows stay as they are.
void ReverseRows(uint8_t* buffer, size_t row_bytes, int rows);

// Expands width x height 5-6-5 words to blue-green-red in the same buffer, working backwards
// from the end so no word is overwritten before it is read. The buffer must hold 3 bytes a pixel.
void Expand565ToBgrInPlace(uint8_t* buffer, size_t pixels);
