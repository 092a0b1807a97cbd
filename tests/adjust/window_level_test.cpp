#include "adjust/window_level.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ComputeThresholds, WindowRawRangeAndOptions)
{
    struct Case {
        const char* name;
        int centre, width;
        bool raw;
        int dataMin, dataMax;
        int invertedGrey, defaultCentre;
        float intercept;
        int low, high;
        float scale;
    };
    const Case cases[] = {
        {"L 128 W 256", 128, 256, false, 0, 255, 0, 128, 0, 0, 256, 1.0f},
        {"L 100 W 50", 100, 50, false, 0, 255, 0, 128, 0, 75, 125, 5.12f},
        {"no window", 0, 0, false, 0, 255, 0, 128, 0, 0, 0, 0.0f},
        {"raw data range", 0, 0, true, 10, 30, 0, 128, 0, 10, 30, 12.8f},
        {"raw empty range has no scale", 0, 0, true, 40, 40, 0, 128, 0, 40, 40, 0.0f},
        {"inverted grey", 100, 50, false, 0, 255, 1, 128, 0, 131, 181, 5.12f},
        {"rescale intercept", 100, 50, false, 0, 255, 0, 128, -1024.7f, 1099, 1149, 5.12f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowLevelState state;
        state.centre = c.centre;
        state.width = c.width;
        state.raw = c.raw;
        state.dataMin = c.dataMin;
        state.dataMax = c.dataMax;
        state.invertedGrey = c.invertedGrey;
        state.defaultCentre = c.defaultCentre;
        state.rescaleIntercept = c.intercept;
        state.reserved340 = state.reserved344 = 7;
        ComputeThresholds(state);
        EXPECT_EQ(state.lowThreshold, c.low);
        EXPECT_EQ(state.highThreshold, c.high);
        EXPECT_FLOAT_EQ(state.windowScale, c.scale);
        EXPECT_EQ(state.reserved340, 0);
        EXPECT_EQ(state.reserved344, 0);
    }
}

TEST(WindowMapValue, ClampsBelowAndAbove)
{
    WindowLevelState state;
    state.centre = 100;
    state.width = 50;
    ComputeThresholds(state);
    const int values[][2] = {{0, 0}, {74, 0}, {75, 0}, {76, 5}, {100, 128}, {124, 250}, {125, 255}, {255, 255}};
    for (const auto& v : values) EXPECT_EQ(WindowMapValue(state, v[0]), v[1]) << v[0];
    state.centre = 128;
    state.width = 256;
    ComputeThresholds(state);
    for (int v = 0; v < 256; ++v) ASSERT_EQ(WindowMapValue(state, v), v);
}

TEST(ApplyWindowLevel, DeepPalettedAndShallowImages)
{
    struct Case {
        const char* name;
        int bpp;
        int centre, width, palette;
        bool negative;
        std::vector<uint8_t> in, out;
    };
    const Case cases[] = {
        {"deep, window", 24, 100, 50, -1, false, {0, 75, 100, 200}, {0, 0, 128, 255}},
        {"deep, negative only", 24, 0, 0, -1, true, {0, 75, 100, 200}, {255, 180, 155, 55}},
        {"deep, window and negative", 24, 100, 50, -1, true, {0, 100, 200}, {255, 127, 0}},
        {"deep, nothing to do", 24, 0, 0, -1, false, {0, 75}, {0, 75}},
        {"8-bit without palette", 8, 100, 50, -1, true, {0, 100}, {0, 100}},
        {"8-bit with palette: value table, window, negative", 8, 100, 50, 0, true, {1, 2, 3}, {255, 127, 0}},
        {"4-bit bytes are never remapped", 4, 100, 50, 0, true, {0x12, 0x34}, {0x12, 0x34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowLevelState state;
        state.centre = c.centre;
        state.width = c.width;
        state.paletteIndex = c.palette;
        state.negative = c.negative;
        state.valueTable[1] = 0;
        state.valueTable[2] = 100;
        state.valueTable[3] = 200;
        std::vector<uint8_t> pixels = c.in;
        ApplyWindowLevel(state, pixels.data(), pixels.size(), c.bpp);
        EXPECT_EQ(pixels, c.out);
    }
}

TEST(ConvertPaletteForFalseColour, LuminanceTableAndPalette)
{
    WindowLevelState state;
    state.paletteIndex = 2;
    const RGBQUAD supplied[2] = {{255, 0, 0, 0}, {0, 0, 255, 0}};  // blue, red
    RGBQUAD out[256];
    ConvertPaletteForFalseColour(state, supplied, 2, out);
    EXPECT_EQ(state.valueTable[0], 29);   // 0.114 × 255
    EXPECT_EQ(state.valueTable[1], 76);   // 0.299 × 255
    EXPECT_EQ(state.valueTable[2], 2);    // identity beyond the supplied entries
    EXPECT_EQ(state.valueTable[255], 255);
    EXPECT_EQ(out[64].rgbRed, 127);       // HotIron
    EXPECT_EQ(out[64].rgbGreen, 0);
}

}  // namespace
