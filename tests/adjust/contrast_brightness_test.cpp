// Contrast and brightness: the 8-bit table over a grid of settings against the adjustment
// computed as what it means (a stretch around the middle, then a blend towards white or
// black), the documented corner values, the 5-6-5 video table, and the shared display table.
#include "adjust/contrast_brightness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Stretch around `middle` by (contrast + 100) %, then move |brightness| % of the way towards
// `full` (brightness > 0) or 0; kept exact in hundredths of hundredths, truncated toward zero
// only at the end, clamped.
int ExpectedLevel(int value, int contrast, int brightness, int full, int middle)
{
    const int stretchedTimes100 = (value - middle) * (contrast + 100) + middle * 100;
    const int share = std::abs(brightness);
    const int blendedTimes10000 = stretchedTimes100 * (100 - share) + (brightness > 0 ? full * share * 100 : 0);
    return std::clamp(blendedTimes10000 / 10000, 0, full);
}

class ContrastBrightnessTest : public ::testing::Test {
protected:
    void TearDown() override { ResetContrastBrightness(); }
};

TEST_F(ContrastBrightnessTest, TableOverAGridOfSettingsMatchesTheStretchAndBlend)
{
    for (int contrast = -100; contrast <= 100; contrast += 10)
        for (int brightness = -100; brightness <= 100; brightness += 10) {
            const DisplayLookup table = ContrastBrightnessLookup({contrast, brightness});
            for (int v = 0; v < 256; ++v)
                ASSERT_EQ(table[size_t(v)], ExpectedLevel(v, contrast, brightness, 255, 128))
                    << "c " << contrast << " b " << brightness << " v " << v;
        }
}

TEST_F(ContrastBrightnessTest, CornerValues)
{
    struct Case {
        int contrast, brightness, value, expected;
    };
    const Case cases[] = {
        {100, 0, 0, 0}, {100, 0, 64, 0}, {100, 0, 128, 128}, {100, 0, 192, 255},
        {0, 100, 0, 255}, {0, 100, 200, 255}, {0, -100, 255, 0}, {0, -100, 17, 0},
        {0, 50, 0, 127}, {0, 50, 255, 255}, {0, -50, 255, 127}, {-100, 0, 0, 128}, {-100, 0, 255, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdjustedLevel(c.value, {c.contrast, c.brightness}), c.expected)
            << "c " << c.contrast << " b " << c.brightness << " v " << c.value;
    const DisplayLookup neutral = ContrastBrightnessLookup({0, 0});
    EXPECT_TRUE(IsIdentityLookup(neutral));
}

TEST_F(ContrastBrightnessTest, VideoPixelsGoThroughTheSameRuleAtScreenDepth)
{
    for (int contrast : {-70, 0, 40, 100})
        for (int brightness : {-100, -30, 0, 60, 100})
            for (int pixel : {0x0000, 0xFFFF, 0x8410, 0xF800, 0x07E0, 0x001F, 0x1234, 0xABCD}) {
                const int red = (pixel >> 10) & 0x3E, green = (pixel >> 5) & 0x3F, blue = (pixel & 0x1F) * 2;
                const int expected = (std::min(ExpectedLevel(red, contrast, brightness, 63, 32), 63) / 2) << 11 |
                                     ExpectedLevel(green, contrast, brightness, 63, 32) << 5 |
                                     std::min(ExpectedLevel(blue, contrast, brightness, 63, 32), 63) / 2;
                ASSERT_EQ(AdjustedVideoPixel(uint16_t(pixel), {contrast, brightness}), expected)
                    << "c " << contrast << " b " << brightness << " pixel " << pixel;
            }
    EXPECT_EQ(AdjustedVideoPixel(0x1234, {0, 100}), 0xFFFF);
    EXPECT_EQ(AdjustedVideoPixel(0xFFFF, {0, -100}), 0x0000);
}

TEST_F(ContrastBrightnessTest, SettingFillsTheDisplayTableAndTheVideoTableAndResetEmptiesThem)
{
    std::vector<uint16_t> frame = {0x0000, 0x8410, 0xFFFF};
    AdjustVideoPixels(frame.data(), frame.size());
    EXPECT_EQ(frame, (std::vector<uint16_t>{0x0000, 0x8410, 0xFFFF})) << "no adjustment, no change";

    SetContrastBrightness(250, -300);  // clamped to 100 and -100
    EXPECT_EQ(CurrentContrastBrightness().contrast, 100);
    EXPECT_EQ(CurrentContrastBrightness().brightness, -100);
    SetContrastBrightness(0, 100);
    EXPECT_EQ(DisplayLookupTable()[0], 255);
    AdjustVideoPixels(frame.data(), frame.size());
    EXPECT_EQ(frame, (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0xFFFF}));

    ResetContrastBrightness();
    EXPECT_TRUE(CurrentContrastBrightness().IsNeutral());
    EXPECT_TRUE(IsIdentityLookup(DisplayLookupTable()));
    frame = {0x1234};
    AdjustVideoPixels(frame.data(), frame.size());
    EXPECT_EQ(frame[0], 0x1234);
}

}  // namespace
