// Landscape output: pictures are turned, not the screen. The one rule of the landscape modes:
// the Options' mode given to a picture at its first load, and the All To Portrait / Landscape /
// Auto Landscape commands given to every picture.
#pragma once

#include <cstdint>

class ImageEntry;

constexpr uint32_t LANDSCAPE_PORTRAIT = 0;
constexpr uint32_t LANDSCAPE_LANDSCAPE = 1;
constexpr uint32_t LANDSCAPE_AUTO = 2;

// Portrait: upright; landscape: a quarter turn; automatic: upright, then turned along the
// window at every layout. Any earlier automatic rotation ends first. An entry never shown gets
// its whole view state here (fitted when `fitNew`), so its first load keeps this turn.
void ApplyLandscapeMode(ImageEntry& entry, uint32_t mode, bool fitNew);
