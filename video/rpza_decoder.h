// Apple Video ("RPZA") frames: 4 x 4 blocks of 15-bit colours, written straight into the
// output (5-6-5 top row first, or blue-green-red bottom row first when bgr24 is set). Skipped
// blocks keep the buffer's previous contents.
#pragma once

#include <cstddef>
#include <cstdint>

// False for a frame that is not Apple Video, whose blocks run past the end of the frame, or
// that is cut off.
bool DecodeRpza(const uint8_t* data, size_t size, uint8_t* out, int width, int height, bool bgr24);
