#include "imaging/codec_registry.h"
#include "imaging/dither12.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

struct Fixture {
    CodecRegistry registry;
    LoadedImage loaded;
    ~Fixture() { ReleaseImage(loaded.image); }
};

void FillPattern(DibImage& image)
{
    const int stride = ImageStride(image);
    for (int y = 0; y < ImageHeight(image); ++y)
        for (int i = 0; i < stride; ++i) ImageRow(image, y)[i] = BYTE((i * 37 + y * 11) & 0xFF);
}

TEST(Dither12, TwentyFourBitOutputHasNoLowNibbleAndKeepsThePadding)
{
    Fixture f;
    ASSERT_TRUE(CreateDib(f.loaded.image, 24, 7, 5));  // 21 bytes of pixels, 3 of padding per row
    FillPattern(f.loaded.image);
    Dither12(f.registry, f.loaded);
    for (int y = 0; y < 5; ++y) {
        const BYTE* row = ImageRow(f.loaded.image, y);
        for (int i = 0; i < 21; ++i) EXPECT_EQ(row[i] & 0x0F, 0) << y << "," << i;
        for (int i = 21; i < 24; ++i) EXPECT_EQ(row[i], BYTE((i * 37 + y * 11) & 0xFF));
    }
}

TEST(Dither12, PreservesTheAverageLevel)
{
    Fixture f;
    ASSERT_TRUE(CreateDib(f.loaded.image, 8, 64, 64));
    for (int y = 0; y < 64; ++y) std::fill_n(ImageRow(f.loaded.image, y), 64, BYTE(100));
    Dither12(f.registry, f.loaded);
    long sum = 0;
    for (int y = 0; y < 64; ++y) sum = std::accumulate(ImageRow(f.loaded.image, y), ImageRow(f.loaded.image, y) + 64, sum);
    EXPECT_NEAR(double(sum) / (64 * 64), 100.0, 2.0);  // 100 lies between the levels 96 and 112
}

TEST(Dither12, LeavesColourPaletteAndShallowImagesAlone)
{
    for (int bpp : {4, 8}) {
        Fixture f;
        RGBQUAD palette[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};
        ASSERT_TRUE(CreateDib(f.loaded.image, bpp, 8, 2, palette, 2));
        FillPattern(f.loaded.image);
        Dither12(f.registry, f.loaded);
        for (int y = 0; y < 2; ++y)
            for (int i = 0; i < ImageStride(f.loaded.image); ++i)
                EXPECT_EQ(ImageRow(f.loaded.image, y)[i], BYTE((i * 37 + y * 11) & 0xFF));
    }
}

}  // namespace
