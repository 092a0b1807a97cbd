// Applying a WindowLevelState to pixel data: thresholds, the window mapping of data values onto
// display levels, the false-colour palette of 8-bit images, and the negative.
#pragma once

#include "adjust/window_level_state.h"
#include "platform/win_types.h"

#include <cstddef>

// Fills the low and high thresholds and the window scale from the window (or, for raw data,
// from the data range), and clears the two words the dialog uses.
void ComputeThresholds(WindowLevelState& state);

// Maps a data value through the computed thresholds: below low → 0, high and above → 255,
// in between linearly. A zero scale (no window) maps every value to 0 … 255 unchanged.
BYTE WindowMapValue(const WindowLevelState& state, int value);

// Whether an 8-bit image shows the false-colour palette (and gets the value table and window
// through it): a palette of the eight is chosen and the data are not asked for raw. The record
// may come from an album or a plug-in holding any number; every other index leaves the image's
// own palette and pixels as they are. The one rule for creating images and applying settings.
bool UsesFalseColour(const WindowLevelState& state);

// Prepares an 8-bit image's palette for false colour: the value table gets the luminance of
// each of the `count` supplied entries (identity for the rest), and `out` becomes the 256
// entries of the state's false-colour palette.
void ConvertPaletteForFalseColour(WindowLevelState& state, const RGBQUAD* supplied, int count, RGBQUAD out[256]);

// Applies the window, the value table and the negative to `bytes` bytes of pixel memory of an
// image of `bitsPerPixel` depth. Images below 8 bits are left alone: their bytes pack several
// pixels and their palettes are too short for false colour.
void ApplyWindowLevel(WindowLevelState& state, BYTE* pixels, size_t bytes, int bitsPerPixel);
