// Apple Animation ("RLE ") frames of 24-bit pixels, written straight into the output (5-6-5 top
// row first, or blue-green-red bottom row first when bgr24 is set). Lines and pixels the frame
// does not touch keep the buffer's previous contents.
#pragma once

#include <cstddef>
#include <cstdint>

// False for a frame whose lines or runs leave the frame, or that is cut off.
bool DecodeQtRle24(const uint8_t* data, size_t size, uint8_t* out, int width, int height, bool bgr24);
