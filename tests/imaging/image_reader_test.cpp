#include "imaging/codec_state.h"
#include "imaging/image_reader.h"

#include <gtest/gtest.h>

namespace {

struct FlagsScope {
    explicit FlagsScope(uint32_t flags) { SetCurrentLoadFlags(flags); }
    ~FlagsScope() { SetCurrentLoadFlags(0); }
};

TEST(ReaderCreateImage, SizesByFlagsAndDepth)
{
    struct Case {
        const char* name;
        uint32_t flags;
        int width, height, bpp;
        int expectedWidth, expectedHeight;
        bool reducing;
    };
    const Case cases[] = {
        {"full size without flags", 0, 3000, 2000, 24, 3000, 2000, false},
        {"reduce: factor 2 box", LOADF_REDUCE, 3000, 2000, 24, 720, 480, true},
        {"fit screen: factor 1 box", LOADF_FIT_SCREEN, 3000, 2000, 8, 360, 240, true},
        {"fit double beats fit screen", LOADF_FIT_DOUBLE | LOADF_FIT_SCREEN, 3000, 2000, 24, 720, 480, true},
        {"small pictures stay full size", LOADF_REDUCE, 200, 100, 24, 200, 100, false},
        {"4-bit images are never reduced while decoding", LOADF_REDUCE, 3000, 2000, 4, 3000, 2000, false},
        {"no-reduce keeps full size", LOADF_REDUCE | LOADF_NO_REDUCE, 3000, 2000, 24, 3000, 2000, false},
        {"too large for full size falls back to reduced", 0, 30000, 20000, 24, 720, 480, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlagsScope flags(c.flags);
        ImageReader reader;
        ASSERT_TRUE(ReaderCreateImage(reader, c.width, c.height, c.bpp));
        EXPECT_EQ(ImageWidth(reader.image), c.expectedWidth);
        EXPECT_EQ(ImageHeight(reader.image), c.expectedHeight);
        EXPECT_EQ(reader.Reducing(), c.reducing);
    }
    FlagsScope noReduce(LOADF_NO_REDUCE);
    ImageReader reader;
    EXPECT_FALSE(ReaderCreateImage(reader, 30000, 20000, 24));
}

TEST(ReaderCreateImage, MapsSampleEdgesAndLastCommittedRowWins)
{
    FlagsScope flags(LOADF_FIT_SCREEN);
    ImageReader reader;
    // 1000 × 500 onto the screen box of a 240 × 320 screen: 480 × 240, scale 2.083.
    ASSERT_TRUE(ReaderCreateImage(reader, 1000, 500, 8));
    const int n = ImageWidth(reader.image), m = ImageHeight(reader.image);
    ASSERT_EQ(n, 480);
    ASSERT_EQ(m, 240);
    EXPECT_EQ(reader.columnMap[0], 0);
    EXPECT_EQ(reader.columnMap[n - 1], 999);
    EXPECT_EQ(reader.rowMap[0], 0);
    EXPECT_EQ(reader.rowMap[499], m - 1);
    for (int row = 0; row < 500; ++row) {
        BYTE* line = RowBuffer(reader, row);
        ASSERT_NE(line, nullptr);
        for (int x = 0; x < 1000; ++x) line[x] = BYTE(x == 999 ? 200 : row);
        CommitRow(reader, row);
    }
    EXPECT_EQ(RowBuffer(reader, 500), nullptr);
    EXPECT_EQ(ImageRow(reader.image, 0)[0], 2);          // rows 0, 1, 2 map to 0; row 2 came last
    EXPECT_EQ(ImageRow(reader.image, m - 1)[n - 1], 200); // the last column is the source's last
}

TEST(FitAfterLoad, ReducesToTwentyFourBitOrLeavesSmallImages)
{
    struct Case {
        const char* name;
        uint32_t flags;
        int width, height;
        int expectedWidth, expectedHeight, expectedBpp;
    };
    const Case cases[] = {
        {"fit screen", LOADF_FIT_SCREEN, 1600, 1200, 320, 240, 24},
        {"smaller than the box stays", LOADF_FIT_SCREEN, 100, 80, 100, 80, 4},
        {"exactly the box stays", LOADF_FIT_SCREEN, 320, 240, 320, 240, 4},
        {"reduce tries factor 2", LOADF_REDUCE, 1600, 1200, 640, 480, 24},
        {"reduce keeps what fits factor 2", LOADF_REDUCE, 400, 300, 400, 300, 4},
        {"no flags, nothing", 0, 1600, 1200, 1600, 1200, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlagsScope flags(c.flags);
        ImageReader reader;
        ASSERT_TRUE(ReaderCreateImage(reader, c.width, c.height, 4));
        FitAfterLoad(reader);
        EXPECT_EQ(ImageWidth(reader.image), c.expectedWidth);
        EXPECT_EQ(ImageHeight(reader.image), c.expectedHeight);
        EXPECT_EQ(ImageBitsPerPixel(reader.image), c.expectedBpp);
    }
}

}  // namespace
