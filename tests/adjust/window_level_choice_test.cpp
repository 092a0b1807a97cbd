// The Adjust Colors dialog's rules: where it starts (also from odd album values), the track
// bars' spans, Auto and Original, and the preview levels of a window, including the windows and
// ranges that would divide by zero.
#include "adjust/dialogs/window_level_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowLevelChoice, StartsFromTheRecordOrItsDefaultsAndStaysInsideTheSpans)
{
    struct Case {
        const char* name;
        int32_t centre, width, palette;
        int32_t expectCentre, expectWidth, expectPalette;
    };
    const Case cases[] = {
        {"a new entry takes the default window", 0, 0, -1, 128, 255, 0},
        {"the entry's window", 100, 50, 3, 100, 50, 3},
        {"an album's index of no palette", 100, 50, -2, 100, 50, 0},
        {"an album's index past the palettes", 100, 50, 99, 100, 50, 7},
        {"an album's window far outside", 100000, -7, 0, 255, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowLevelState state;
        state.centre = c.centre;
        state.width = c.width;
        state.paletteIndex = c.palette;
        const WindowLevelChoice choice = InitialChoice(state);
        EXPECT_EQ(choice.centre, c.expectCentre);
        EXPECT_EQ(choice.width, c.expectWidth);
        EXPECT_EQ(choice.palette, c.expectPalette);
    }
}

TEST(WindowLevelChoice, SpansAutoAndOriginal)
{
    WindowLevelState state;
    EXPECT_EQ(SpansOf(state).lowest, 0);
    EXPECT_EQ(SpansOf(state).highest, 255);
    WindowLevelChoice current;
    current.palette = 4;
    current.negative = true;
    const WindowLevelChoice automatic = AutoChoice(state, current);
    EXPECT_EQ(automatic.width, 255);
    EXPECT_EQ(automatic.centre, 127);
    EXPECT_EQ(automatic.palette, 4);
    EXPECT_TRUE(automatic.negative);
    const WindowLevelChoice original = OriginalChoice(state);
    EXPECT_EQ(original.centre, 128);
    EXPECT_EQ(original.width, 256);
    EXPECT_EQ(original.palette, 0);
    EXPECT_FALSE(original.negative);

    // Twelve signed bits from a scanner: the track bars run over the data range and half of it
    // again on either side, moved up by 2048.
    WindowLevelState ct;
    ct.bitsStored = 12;
    ct.signedSamples = 1;
    ct.dataMin = -1000;
    ct.dataMax = 1000;
    ct.sliderLow = -4096;
    ct.sliderHigh = 4095;
    const WindowLevelSpans spans = SpansOf(ct);
    EXPECT_EQ(spans.offset, 2048);
    EXPECT_EQ(spans.lowest, -2000 + 2048);
    EXPECT_EQ(spans.highest, 2000 + 2048);
    const WindowLevelChoice ctAuto = AutoChoice(ct, current);
    EXPECT_EQ(ctAuto.width, 2000);
    const WindowLevelState windowed = ThresholdsOf(ct, ctAuto);
    EXPECT_EQ(windowed.lowThreshold, -1000);
    EXPECT_EQ(windowed.highThreshold, 1000);
}

TEST(WindowLevelChoice, PreviewLevelsOfAWindowAndTheNegative)
{
    WindowLevelState state;
    WindowLevelChoice choice;
    choice.centre = 100;
    choice.width = 50;
    std::array<BYTE, 256> levels = PreviewLevels(state, choice);
    EXPECT_EQ(levels[0], 0);
    EXPECT_EQ(levels[74], 0);
    EXPECT_EQ(levels[100], 128);
    EXPECT_EQ(levels[125], 255);
    choice.negative = true;
    levels = PreviewLevels(state, choice);
    EXPECT_EQ(levels[0], 255);
    EXPECT_EQ(levels[100], 127);
    choice = WindowLevelChoice{};  // L 128, W 256: every value maps to itself
    levels = PreviewLevels(state, choice);
    for (int v = 0; v < 256; ++v) ASSERT_EQ(levels[size_t(v)], v);
}

TEST(WindowLevelChoice, NoDivisionByZeroForAZeroWindowOrAnEmptyRange)
{
    WindowLevelState flat;  // a picture whose data are all one value
    flat.dataMin = flat.dataMax = 90;
    flat.sliderLow = 0;
    flat.sliderHigh = 255;
    const WindowLevelChoice automatic = AutoChoice(flat, InitialChoice(flat));
    EXPECT_EQ(automatic.width, 0);
    EXPECT_EQ(SpansOf(flat).Span(), 0);
    const WindowLevelState windowed = ThresholdsOf(flat, automatic);
    EXPECT_EQ(windowed.windowScale, 0.0f);
    const std::array<BYTE, 256> levels = PreviewLevels(flat, automatic);
    EXPECT_EQ(levels[90], 90) << "a zero window leaves values as they are";

    WindowLevelState reversed;  // a plug-in's range the wrong way round
    reversed.dataMin = 200;
    reversed.dataMax = 100;
    EXPECT_GE(SpansOf(reversed).Span(), 0);
}

}  // namespace
