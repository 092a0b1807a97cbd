// Microsoft Video 1 frames into 5-6-5 words, top row first. Blocks the frame skips keep what
// the buffer held, so the caller passes the same buffer for consecutive frames.
#pragma once

#include <cstddef>
#include <cstdint>

// depth 8: colours are indexes into palette565 (256 entries); depth 16: 5-5-5 colours.
// False for another depth or a frame cut off inside a block.
bool DecodeMsVideo1(const uint8_t* data, size_t size, int depth, const uint16_t* palette565, uint16_t* frame,
                    int width, int height);
