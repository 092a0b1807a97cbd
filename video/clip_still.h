// A clip's first frame as the image the rest of the program shows: a 24-bit DIB of the clip's
// size. The frame decoders write plain buffers; this is where a frame becomes a DibImage.
#pragma once

#include "imaging/dib_image.h"
#include "video/clip_reader.h"

#include <cstdint>

// Creates `image` (which must be empty) as a 24-bit picture of width x height holding `bgr`,
// a frame of blue-green-red rows, bottom row first, 3 x width bytes each. False when the image
// cannot be created.
bool FrameToImage(const uint8_t* bgr, int width, int height, DibImage& image);

// Frame 0 of the open clip as `image`; an image error code (IMGERR_NO_MEMORY, IMGERR_CORRUPT).
int32_t RenderClipStill(ClipReader& reader, DibImage& image);
