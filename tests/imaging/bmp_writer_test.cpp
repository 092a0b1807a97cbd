#include "imaging/bmp_writer.h"
#include "imaging/wide_text.h"
#include "tests/imaging/image_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

TEST(BmpWriter, LayoutByDepth)
{
    struct Case {
        int bpp, width, height;
        uint32_t offset, pixelBytes, sizeField, resolution, colours;
    };
    const Case cases[] = {
        {24, 101, 3, 54, 304 * 3, 304 * 3, 3780, 0},
        {8, 5, 2, 1078, 8 * 2, 8 * 2, 0, 256},
        {1, 40, 2, 62, 8 * 2, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        DibImage image;
        ASSERT_TRUE(CreateDib(image, c.bpp, c.width, c.height));
        const std::vector<uint8_t> bytes = EncodeBmp(image);
        ASSERT_EQ(bytes.size(), c.offset + c.pixelBytes);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(U32At(bytes, 2), c.offset + c.pixelBytes);
        EXPECT_EQ(U32At(bytes, 10), c.offset);
        EXPECT_EQ(U32At(bytes, 14), 40u);
        EXPECT_EQ(U32At(bytes, 34), c.sizeField);
        EXPECT_EQ(U32At(bytes, 38), c.resolution);
        EXPECT_EQ(U32At(bytes, 46), c.colours);
        if (c.bpp == 1) {
            EXPECT_EQ(U32At(bytes, 54), 0x000000u);
            EXPECT_EQ(U32At(bytes, 58), 0xFFFFFFu);
        }
        ReleaseImage(image);
    }
    DibImage fourBit;
    ASSERT_TRUE(CreateDib(fourBit, 4, 3, 3));
    EXPECT_TRUE(EncodeBmp(fourBit).empty());
    EXPECT_EQ(WriteBmpFile(fourBit, u"/tmp/never.bmp"), BmpWriteResult::UnsupportedDepth);
    ReleaseImage(fourBit);
}

TEST(BmpWriter, WrittenFilesReadBackInImageMagickAndFailuresKeepTheOldFile)
{
    TempFolder folder;
    DibImage image;
    ASSERT_TRUE(CreateDib(image, 24, 101, 7));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 303; ++x) ImageRow(image, y)[x] = BYTE(x * 3 + y * 40);
    const auto path = folder / "out.bmp";
    ASSERT_EQ(WriteBmpFile(image, Utf8ToWide(path.string()).c_str()), BmpWriteResult::Ok);
    EXPECT_EQ(MaxDifference(DecodeWithImageMagick(path), PictureOf(image)), 0);

    // A link planted where a predictable temporary name would be is never written through.
    const auto victim = folder / "victim.txt";
    std::ofstream(victim) << "precious";
    std::filesystem::create_symlink(victim, path.string() + ".part");
    ASSERT_EQ(WriteBmpFile(image, Utf8ToWide(path.string()).c_str()), BmpWriteResult::Ok);
    EXPECT_EQ(std::filesystem::file_size(victim), 8u);
    EXPECT_EQ(MaxDifference(DecodeWithImageMagick(path), PictureOf(image)), 0);

    // A target that cannot be written (a folder of that name) fails and leaves nothing behind.
    std::filesystem::create_directory(folder / "taken.bmp");
    EXPECT_EQ(WriteBmpFile(image, Utf8ToWide((folder / "taken.bmp").string()).c_str()), BmpWriteResult::WriteFailed);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.bmp"));
    EXPECT_EQ(WriteBmpFile(image, Utf8ToWide((folder / "no" / "such" / "x.bmp").string()).c_str()),
              BmpWriteResult::WriteFailed);
    ReleaseImage(image);
}

}  // namespace
