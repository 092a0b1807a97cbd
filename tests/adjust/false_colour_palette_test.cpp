#include "adjust/false_colour_palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> Rgb(const RGBQUAD& e) { return {e.rgbRed, e.rgbGreen, e.rgbBlue}; }

TEST(FalseColourPalette, EntriesFromTheControlPoints)
{
    struct Case {
        int index;
        int entry;
        std::vector<int> rgb;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 0}},       {0, 100, {100, 100, 100}}, {0, 255, {255, 255, 255}},
        {2, 64, {127, 0, 0}},    {2, 160, {255, 64, 0}},    {2, 255, {255, 255, 255}},
        {1, 16, {175, 0, 255}},  {1, 64, {0, 64, 255}},     {1, 100, {100, 100, 100}},
        {6, 255, {71, 191, 0}},  {7, 255, {255, 0, 0}},     {7, 0, {255, 0, 255}},
        {3, 85, {255, 0, 0}},   {5, 0, {32, 200, 255}},    {4, 255, {170, 0, 0}},
    };
    for (const Case& c : cases) {
        RGBQUAD entries[256] = {};
        BuildFalseColourPalette(entries, c.index);
        EXPECT_EQ(Rgb(entries[c.entry]), c.rgb) << "palette " << c.index << " entry " << c.entry;
    }
}

TEST(FalseColourPalette, NamesAndOutOfRangeIndex)
{
    const char16_t* names[] = {u"Grayscale", u"GrayRain", u"HotIron", u"BlackBody", u"NIH", u"Flow", u"Cardiac", u"Spektrum"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(std::u16string(FalseColourPaletteName(i)), names[i]);
    EXPECT_EQ(FalseColourPaletteName(8), nullptr);
    EXPECT_EQ(FalseColourPaletteName(-1), nullptr);
    RGBQUAD entries[256];
    for (auto& e : entries) e = RGBQUAD{1, 2, 3, 4};
    BuildFalseColourPalette(entries, -1);
    BuildFalseColourPalette(entries, 8);
    EXPECT_EQ(Rgb(entries[10]), (std::vector<int>{3, 2, 1}));
    BuildFalseColourPalette(entries, 0, 16);  // only the first 16 entries
    EXPECT_EQ(Rgb(entries[15]), (std::vector<int>{15, 15, 15}));
    EXPECT_EQ(Rgb(entries[16]), (std::vector<int>{3, 2, 1}));
}

}  // namespace
