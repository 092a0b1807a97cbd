#include "adjust/window_level.h"

#include "adjust/false_colour_palette.h"
#include "adjust/luminance.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The record comes from plug-ins and album files too, so any of its numbers may be extreme:
// conversions saturate instead of overflowing.
int32_t SaturatedInt(double value)
{
    if (std::isnan(value)) return 0;
    if (value <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (value >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

// The window mapping is done through a 256-entry table built once per image, so the pixel
// loop is a plain look-up.
void ApplyTable(BYTE* pixels, size_t bytes, const BYTE table[256])
{
    for (size_t i = 0; i < bytes; ++i) pixels[i] = table[pixels[i]];
}

}  // namespace

void ComputeThresholds(WindowLevelState& state)
{
    state.reserved340 = 0;
    state.reserved344 = 0;
    float centre;
    float range;
    if (state.raw) {
        range = float(int64_t(state.dataMax) - state.dataMin);
        centre = float(state.dataMin) + range / 2.0f;
    } else {
        range = float(state.width);
        centre = float(state.centre);
        if (state.invertedGrey == 1 && state.defaultCentre != 0)
            centre = float(2 * int64_t(state.defaultCentre) - state.centre);
    }
    state.lowThreshold = SaturatedInt(centre - range * 0.5f);
    state.highThreshold = SaturatedInt(range * 0.5f + centre);
    // An empty range or window has no scale; the mapping then leaves values alone instead of
    // dividing by zero.
    state.windowScale = range != 0.0f ? 256.0f / range : 0.0f;
    if (!state.raw && state.rescaleIntercept != 0.0f) {
        const int32_t intercept = SaturatedInt(state.rescaleIntercept);
        state.lowThreshold = SaturatedInt(double(state.lowThreshold) - intercept);
        state.highThreshold = SaturatedInt(double(state.highThreshold) - intercept);
    }
}

BYTE WindowMapValue(const WindowLevelState& state, int value)
{
    if (state.windowScale == 0.0f) return BYTE(value < 0 ? 0 : value > 255 ? 255 : value);
    if (value < state.lowThreshold) return 0;
    if (value >= state.highThreshold) return 255;
    // Single precision, as the window has always been computed: 25 × 5.12 must come out as 128.
    const float level = float(int64_t(value) - state.lowThreshold) * state.windowScale;
    if (!(level > 0.0f)) return 0;
    return level >= 255.0f ? BYTE(255) : BYTE(int(level));
}

bool UsesFalseColour(const WindowLevelState& state)
{
    return state.paletteIndex >= 0 && state.paletteIndex < kFalseColourPaletteCount && !state.raw;
}

void ConvertPaletteForFalseColour(WindowLevelState& state, const RGBQUAD* supplied, int count, RGBQUAD out[256])
{
    if (!supplied) count = 0;
    for (int j = 0; j < 256; ++j) {
        if (j < count) {
            const RGBQUAD& e = supplied[j];
            state.valueTable[j] = Luminance(e.rgbRed, e.rgbGreen, e.rgbBlue);
        } else {
            state.valueTable[j] = uint8_t(j);
        }
        out[j] = RGBQUAD{BYTE(j), BYTE(j), BYTE(j), 0};
    }
    BuildFalseColourPalette(out, state.paletteIndex);
}

void ApplyWindowLevel(WindowLevelState& state, BYTE* pixels, size_t bytes, int bitsPerPixel)
{
    ComputeThresholds(state);
    if (!pixels || bitsPerPixel < 8) return;
    const bool windowed = state.width != 0;
    BYTE table[256];
    if (bitsPerPixel > 8) {
        if (!windowed && !state.negative) return;
        for (int v = 0; v < 256; ++v) {
            BYTE level = windowed ? WindowMapValue(state, v) : BYTE(v);
            table[v] = state.negative ? BYTE(255 - level) : level;
        }
    } else {
        if (!UsesFalseColour(state)) return;
        for (int v = 0; v < 256; ++v) {
            BYTE level = state.valueTable[v];
            if (windowed) level = WindowMapValue(state, level);
            table[v] = state.negative ? BYTE(255 - level) : level;
        }
    }
    ApplyTable(pixels, bytes, table);
}
