// Screen output of a playback frame: the 5-6-5 frame buffer scaled from the view's source
// rectangle into its destination rectangle by nearest sampling, turned with the picture,
// clipped to the screen and written into display memory through its pitches, so that portrait
// and landscape memory layouts are both served. The sampling is the picture view's own (the
// same steps, the same rounding), so a frame looks the same playing as it does paused.
#pragma once

#include "platform/win_types.h"

struct FrameRequest;

#include <cstdint>
#include <vector>

struct DibImage;

struct DisplayMemory {
    uint8_t* first = nullptr;  // the pixel at the screen's top-left corner
    int width = 0;             // screen size in pixels
    int height = 0;
    long xPitch = 2;           // bytes from a pixel to its right neighbour
    long yPitch = 0;           // bytes from a pixel to the one below
};

struct FramePixels {
    const uint16_t* pixels = nullptr;  // RGB 5-6-5, top row first, `width` words a row
    int width = 0;
    int height = 0;
};

// The frame into `image`, a 24-bit picture of the frame's size (bottom row first).
void FrameToImage(const FramePixels& frame, const DibImage& image);

// `source` is in displayed (turned) picture pixels, `destination` in screen pixels, `rotation`
// the view's turn in degrees. `translation` (65,536 entries) recolours every pixel, or null.
void DrawFrame(const DisplayMemory& display, const FramePixels& frame, const RECT& source, const RECT& destination,
               int32_t rotation, const uint16_t* translation);


// Draws `frame` where `request` says: on the external display it names, or through direct
// display access (nothing when the display cannot be reached).
void DrawFrameToDisplay(const FramePixels& frame, const FrameRequest& request);
