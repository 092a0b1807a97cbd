// Contrast and brightness: a display adjustment, not an edit. Two process-wide values from -100
// to 100 change how pictures are drawn on the screen, never the image data. The picture view
// draws through the display lookup table built from them; video frames written straight to the
// screen go through a table of every 5-6-5 pixel. Used on the user-interface thread only.
#pragma once

#include "adjust/display_lookup_table.h"

#include <cstddef>
#include <cstdint>

constexpr int kContrastBrightnessLimit = 100;

struct ContrastBrightness {
    int contrast = 0;
    int brightness = 0;
    bool IsNeutral() const { return contrast == 0 && brightness == 0; }
};

// One 8-bit channel value adjusted: a contrast stretch around 128 by (contrast + 100) %, then a
// blend of |brightness| % towards white (brightness > 0) or black (brightness < 0).
uint8_t AdjustedLevel(int value, ContrastBrightness values);

// The 256 adjusted levels of `values`, the table the preview and the view draw through.
DisplayLookup ContrastBrightnessLookup(ContrastBrightness values);

// Stores both values (each clamped to -100 … 100) and rebuilds the display lookup table and
// the 5-6-5 table, which exists only while an adjustment is set.
void SetContrastBrightness(int contrast, int brightness);
// Back to no adjustment; the picture view calls it whenever it shows another image.
void ResetContrastBrightness();
ContrastBrightness CurrentContrastBrightness();

// The video player's call: passes `count` 5-6-5 screen pixels (red in the top five bits)
// through the current adjustment in place. Does nothing while no adjustment is set, or when the
// 128 KiB table could not be had.
void AdjustVideoPixels(uint16_t* pixels, size_t count);
// The 5-6-5 entry of `pixel` under `values` (the table's rule, for one pixel).
uint16_t AdjustedVideoPixel(uint16_t pixel, ContrastBrightness values);
