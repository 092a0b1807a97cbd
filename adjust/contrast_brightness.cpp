#include "adjust/contrast_brightness.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

ContrastBrightness gValues;
// 65536 entries while an adjustment is set; null otherwise (or when memory was short).
std::unique_ptr<uint16_t[]> gVideoTable;

// The adjustment at a channel scale of `full` (255 for bytes, 63 for six-bit screen channels)
// around its middle `half`, in whole numbers truncated toward zero.
int AdjustAtScale(int value, ContrastBrightness v, int full, int half)
{
    const int d = std::abs(v.brightness);
    const int towardsWhite = v.brightness > 0 ? full * d : 0;
    return (value * (100 - d) * (v.contrast + 100) + towardsWhite * 100 + v.contrast * (d - 100) * half) / 10000;
}

void RebuildVideoTable()
{
    if (gValues.IsNeutral()) {
        gVideoTable.reset();
        return;
    }
    if (!gVideoTable) gVideoTable.reset(new (std::nothrow) uint16_t[65536]);
    if (!gVideoTable) return;
    for (uint32_t i = 0; i < 65536; ++i) gVideoTable[i] = AdjustedVideoPixel(uint16_t(i), gValues);
}

}  // namespace

uint8_t AdjustedLevel(int value, ContrastBrightness values)
{
    return uint8_t(std::clamp(AdjustAtScale(value, values, 255, 128), 0, 255));
}

DisplayLookup ContrastBrightnessLookup(ContrastBrightness values)
{
    DisplayLookup table{};
    for (int v = 0; v < 256; ++v) table[size_t(v)] = AdjustedLevel(v, values);
    return table;
}

uint16_t AdjustedVideoPixel(uint16_t pixel, ContrastBrightness values)
{
    // Channels at six-bit scale; red and blue have five bits and are doubled, then halved back.
    const int red = (pixel >> 10) & 0x3E, green = (pixel >> 5) & 0x3F, blue = (pixel & 0x1F) * 2;
    const int r = std::clamp(AdjustAtScale(red, values, 63, 32), 0, 63) / 2;
    const int g = std::clamp(AdjustAtScale(green, values, 63, 32), 0, 63);
    const int b = std::clamp(AdjustAtScale(blue, values, 63, 32), 0, 63) / 2;
    return uint16_t(r << 11 | g << 5 | b);
}

void SetContrastBrightness(int contrast, int brightness)
{
    gValues.contrast = std::clamp(contrast, -kContrastBrightnessLimit, kContrastBrightnessLimit);
    gValues.brightness = std::clamp(brightness, -kContrastBrightnessLimit, kContrastBrightnessLimit);
    DisplayLookupTable() = ContrastBrightnessLookup(gValues);
    RebuildVideoTable();
}

void ResetContrastBrightness() { SetContrastBrightness(0, 0); }

ContrastBrightness CurrentContrastBrightness() { return gValues; }

void AdjustVideoPixels(uint16_t* pixels, size_t count)
{
    if (!gVideoTable || !pixels) return;
    const uint16_t* table = gVideoTable.get();
    for (size_t i = 0; i < count; ++i) pixels[i] = table[pixels[i]];
}
