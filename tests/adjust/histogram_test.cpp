// The Adjust Colors histogram: luminance bins of palette and true-colour pictures, and the
// flattening of the five fullest bins, including pictures with too few levels to scale by.
#include "adjust/dialogs/histogram.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

void FillRows(DibImage& image, int bytesPerPixel, const std::vector<uint8_t>& pixel)
{
    for (int y = 0; y < ImageHeight(image); ++y)
        for (int x = 0; x < ImageWidth(image); ++x)
            std::copy(pixel.begin(), pixel.end(), ImageRow(image, y) + x * bytesPerPixel);
}

uint64_t Total(const Histogram& bins) { return std::accumulate(bins.begin(), bins.end(), uint64_t(0)); }

TEST(ComputeHistogram, CountsLuminanceOfPaletteEntriesAndOfTrueColourPixels)
{
    DibImage palette;
    const RGBQUAD entries[2] = {{0, 0, 255, 0}, {200, 100, 50, 0}};  // blue, green, red order
    ASSERT_TRUE(CreateDib(palette, 8, 7, 3, entries, 2));
    FillRows(palette, 1, {1});
    ImageRow(palette, 0)[0] = 0;
    ImageRow(palette, 0)[1] = 77;  // past the palette: black
    Histogram bins = ComputeHistogram(palette);
    EXPECT_EQ(bins[76], 1u);                              // red 255: 0.299 × 255
    EXPECT_EQ(bins[(299 * 50 + 587 * 100 + 114 * 200) / 1000], 19u);
    EXPECT_EQ(bins[0], 1u);
    EXPECT_EQ(Total(bins), 21u);
    ReleaseImage(palette);

    DibImage colour;
    ASSERT_TRUE(CreateDib(colour, 24, 5, 5));
    FillRows(colour, 3, {30, 60, 90});  // a grey keeps its level: {128, 128, 128} → 128 below
    ImageRow(colour, 4)[0] = ImageRow(colour, 4)[1] = ImageRow(colour, 4)[2] = 128;
    bins = ComputeHistogram(colour);
    EXPECT_EQ(bins[(299 * 90 + 587 * 60 + 114 * 30) / 1000], 24u);
    EXPECT_EQ(bins[128], 1u);
    ReleaseImage(colour);

    DibImage shallow;
    ASSERT_TRUE(CreateDib(shallow, 1, 8, 8));
    EXPECT_EQ(Total(ComputeHistogram(shallow)), 0u);
    ReleaseImage(shallow);
    EXPECT_EQ(Total(ComputeHistogram(DibImage{})), 0u);
}

TEST(FlattenPeaks, CutsTheFiveFullestBinsToTheSixth)
{
    Histogram bins{};
    const uint64_t counts[] = {900, 500, 40, 30, 20, 10, 7, 3};
    for (size_t i = 0; i < std::size(counts); ++i) bins[i * 30] = counts[i];
    EXPECT_EQ(FlattenPeaks(bins), 10u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(bins[i * 30], 10u);
    EXPECT_EQ(bins[180], 7u);
    EXPECT_EQ(bins[210], 3u);

    Histogram oneLevel{};
    oneLevel[17] = 4000000;
    EXPECT_EQ(FlattenPeaks(oneLevel), 0u) << "no scale: the dialog draws no bars";
    EXPECT_EQ(oneLevel[17], 0u);
}

}  // namespace
