// The eight false-colour palettes of the window/level settings, built from control points.
#pragma once

#include "platform/win_types.h"

constexpr int kFalseColourPaletteCount = 8;

// "Grayscale", "GrayRain", ... by index 0 … 7; null outside that range.
const char16_t* FalseColourPaletteName(int index);

// Writes the red, green and blue bytes of `count` (at most 256) palette entries from the
// palette `index`; an index outside 0 … 7 leaves the entries as they are.
void BuildFalseColourPalette(RGBQUAD* entries, int index, int count = 256);
