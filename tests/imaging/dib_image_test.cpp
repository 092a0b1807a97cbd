#include "adjust/window_level_state.h"
#include "imaging/codec_state.h"
#include "imaging/dib_image.h"
#include "imaging/frame_source.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint32_t> PaletteWords(const DibImage& image)
{
    std::vector<uint32_t> words;
    const RGBQUAD* p = ImagePalette(image);
    for (DWORD i = 0; i < image.header->bmiHeader.biClrUsed; ++i)
        words.push_back(uint32_t(p[i].rgbRed) << 16 | uint32_t(p[i].rgbGreen) << 8 | p[i].rgbBlue);
    return words;
}

TEST(CreateDib, DefaultPalettesByDepth)
{
    struct Case {
        int bpp;
        std::vector<uint32_t> palette;  // 0x00RRGGBB
    };
    std::vector<uint32_t> ramp;
    for (uint32_t i = 0; i < 256; ++i) ramp.push_back(i * 0x010101);
    const Case cases[] = {
        {1, {0x000000, 0xFFFFFF}},
        {2, {0x000000, 0x010101, 0x020202, 0x030303}},
        {4, {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0xFF0000,
             0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF}},
        {8, ramp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        DibImage image;
        ASSERT_TRUE(CreateDib(image, c.bpp, 3, 2));
        EXPECT_EQ(PaletteWords(image), c.palette);
        EXPECT_EQ(image.header->bmiHeader.biSizeImage, 4u * 2);
        ReleaseImage(image);
    }
}

TEST(CreateDib, SuppliedPaletteIsClampedToTheDepth)
{
    std::vector<RGBQUAD> palette(256, RGBQUAD{1, 2, 3, 0});
    DibImage image;
    ASSERT_TRUE(CreateDib(image, 1, 8, 1, palette.data(), 256));
    EXPECT_EQ(image.header->bmiHeader.biClrUsed, 2u);
    ReleaseImage(image);
    ASSERT_TRUE(CreateDib(image, 8, 8, 1, palette.data(), 5));
    EXPECT_EQ(image.header->bmiHeader.biClrUsed, 5u);
    ReleaseImage(image);
}

TEST(CreateDib, RefusesImpossibleSizes)
{
    struct Case {
        int bpp, width, height;
    };
    const Case cases[] = {{8, 0, 5}, {8, 5, 0}, {8, -1, 5}, {3, 5, 5}, {24, 1 << 20, 1 << 10}, {32, 1 << 16, 1 << 13}};
    for (const Case& c : cases) {
        DibImage image;
        EXPECT_FALSE(CreateDib(image, c.bpp, c.width, c.height)) << c.bpp << " " << c.width << "x" << c.height;
        EXPECT_EQ(image.header, nullptr);
        EXPECT_EQ(image.bitmap, nullptr);
        EXPECT_EQ(image.bits, nullptr);
    }
}

TEST(CreateDib, FalseColourOnlyForEightBitImages)
{
    WindowLevelState state;
    state.paletteIndex = 2;  // HotIron
    DibImage image;
    image.windowLevel = &state;
    ASSERT_TRUE(CreateDib(image, 8, 4, 4));
    EXPECT_EQ(image.header->bmiHeader.biClrUsed, 256u);
    const RGBQUAD entry = ImagePalette(image)[64];
    EXPECT_EQ((std::vector<int>{entry.rgbRed, entry.rgbGreen, entry.rgbBlue}), (std::vector<int>{127, 0, 0}));
    ReleaseImage(image);
    // A 4-bit image has room for 16 entries only; it keeps its own palette.
    ASSERT_TRUE(CreateDib(image, 4, 4, 4));
    EXPECT_EQ(PaletteWords(image)[1], 0x800000u);
    ReleaseImage(image);
    // Raw data stays grey.
    state.raw = 1;
    ASSERT_TRUE(CreateDib(image, 8, 4, 4));
    EXPECT_EQ(PaletteWords(image)[64], 0x404040u);
    ReleaseImage(image);
}

struct CountingSource final : FrameSource {
    explicit CountingSource(int& deleted) : deleted_(deleted) {}
    ~CountingSource() override { ++deleted_; }
    int32_t RenderStill(ImageFile&, DibImage&, int32_t) override { return 0; }
    int& deleted_;
};

TEST(ReleaseImage, FreesEverythingButKeepsWindowLevelAndPath)
{
    WindowLevelState state;
    int deleted = 0;
    DibImage image;
    image.windowLevel = &state;
    image.path[0] = u'a';
    ASSERT_TRUE(CreateDib(image, 24, 2, 2));
    image.frameSource = new CountingSource(deleted);
    image.frameCount = 5;
    image.formatText[0] = u'x';
    ReleaseImage(image);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(image.header, nullptr);
    EXPECT_EQ(image.bits, nullptr);
    EXPECT_EQ(image.frameCount, 1);
    EXPECT_EQ(image.formatText[0], 0);
    EXPECT_EQ(image.windowLevel, &state);
    EXPECT_EQ(image.path[0], u'a');
}

TEST(ScreenBox, CoversTheScreenInEitherOrientation)
{
    struct Case {
        int width, height, factor, expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {1600, 1200, 1, 320, 240}, {1600, 1200, 2, 640, 480}, {3000, 2000, 2, 720, 480},
        {2000, 3000, 1, 240, 360}, {100, 50, 1, 480, 240},
    };
    for (const Case& c : cases) {
        const SIZE box = ScreenBox(c.width, c.height, c.factor);
        EXPECT_EQ(box.cx, c.expectedWidth) << c.width << "x" << c.height << " factor " << c.factor;
        EXPECT_EQ(box.cy, c.expectedHeight) << c.width << "x" << c.height << " factor " << c.factor;
    }
    SetCodecScreenSize(480, 640);
    EXPECT_EQ(ScreenBox(1600, 1200, 1).cx, 640);
    SetCodecScreenSize(240, 320);
}

TEST(ScaleToBox, SizesAndPixels)
{
    DibImage source;
    ASSERT_TRUE(CreateDib(source, 4, 10, 4));
    for (int y = 0; y < 4; ++y) std::fill_n(ImageRow(source, y), 5, BYTE(y == 3 ? 0x99 : 0x11));
    struct Case {
        SIZE box;
        int width, height;
    };
    const Case cases[] = {{{5, 100}, 5, 2}, {{100, 2}, 5, 2}, {{20, 20}, 10, 4}, {{3, 3}, 3, 1}};
    for (const Case& c : cases) {
        DibImage copy;
        ASSERT_TRUE(ScaleToBox(source, &c.box, copy));
        EXPECT_EQ(ImageWidth(copy), c.width);
        EXPECT_EQ(ImageHeight(copy), c.height);
        EXPECT_EQ(ImageBitsPerPixel(copy), 24);
        // Default entry 9 (bright red) in the top row, entry 1 (dark red) below.
        const BYTE* top = ImageRow(copy, c.height - 1);
        EXPECT_EQ((std::vector<int>{top[0], top[1], top[2]}), (std::vector<int>{0, 0, 0xFF}));
        ReleaseImage(copy);
    }
    DibImage copy;
    ASSERT_TRUE(ScaleToBox(source, nullptr, copy));
    EXPECT_EQ(ImageWidth(copy), 10);
    const BYTE* bottom = ImageRow(copy, 0);
    EXPECT_EQ((std::vector<int>{bottom[0], bottom[1], bottom[2]}), (std::vector<int>{0, 0, 0x80}));
    ReleaseImage(copy);
    ReleaseImage(source);
}

// A thumbnail shows the rows and columns the view shows of the same picture: both sample from
// the top-left corner, the picture's own orientation.
TEST(ScaleToBox, SamplesAsTheViewsStretchDoes)
{
    DibImage source;
    ASSERT_TRUE(CreateDib(source, 8, 7, 7));
    for (int row = 0; row < 7; ++row)  // memory row 0 is the bottom line
        for (int x = 0; x < 7; ++x) ImageRow(source, row)[x] = BYTE(10 * (6 - row) + x);
    for (int side : {1, 2, 3, 5}) {
        SCOPED_TRACE(side);
        const SIZE box{side, side};
        DibImage copy;
        ASSERT_TRUE(ScaleToBox(source, &box, copy));
        for (int j = 0; j < side; ++j)  // j: destination line from the top
            for (int i = 0; i < side; ++i) {
                const int expected = 10 * (j * 7 / side) + i * 7 / side;
                EXPECT_EQ(ImageRow(copy, side - 1 - j)[3 * i], expected) << "line " << j << " column " << i;
            }
        ReleaseImage(copy);
    }
    ReleaseImage(source);
}

}  // namespace
