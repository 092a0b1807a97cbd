// The JPEG reader against djpeg with the same settings (fast transform, plain upsampling) on
// files that ImageMagick and cjpeg make, and against ImageMagick for CMYK.
#include "imaging/builtin_codec.h"
#include "imaging/jpeg_memory.h"
#include "imaging/wide_text.h"
#include "tests/imaging/image_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace {

std::filesystem::path MakePhoto(const TempFolder& folder, const std::string& size = "97x61")
{
    const auto path = folder / ("photo-" + size + ".ppm");
    if (!std::filesystem::exists(path)) {
        EXPECT_TRUE(Shell("convert -seed 11 -size " + size + " plasma:fractal -depth 8 'PPM:" + path.string() + "'"));
    }
    return path;
}

RgbPicture DecodeWithDjpeg(const std::filesystem::path& jpeg)
{
    const auto bmp = jpeg.string() + ".djpeg.bmp";
    if (!Shell("djpeg -dct fast -nosmooth -bmp '" + jpeg.string() + "' > '" + bmp + "'")) return {};
    return DecodeWithImageMagick(bmp);
}

struct MakeCase {
    const char* name;
    const char* command;  // %s in, %s out
    int bpp;
    const char16_t* formatText;
};

const MakeCase kMakeCases[] = {
    {"baseline 4:2:0", "cjpeg -quality 85 -outfile '%2$s' '%1$s'", 24, u"Ver.1.01"},
    {"baseline 4:4:4", "cjpeg -sample 1x1 -outfile '%2$s' '%1$s'", 24, u"Ver.1.01"},
    {"4:2:2 with restart markers", "cjpeg -sample 2x1 -restart 1 -outfile '%2$s' '%1$s'", 24, u"Ver.1.01"},
    {"progressive", "cjpeg -progressive -outfile '%2$s' '%1$s'", 24, u"Ver.1.01 - progressive"},
    {"grey", "cjpeg -grayscale -outfile '%2$s' '%1$s'", 8, u"Ver.1.01"},
    {"grey progressive", "cjpeg -grayscale -progressive -outfile '%2$s' '%1$s'", 8, u"Ver.1.01 - progressive"},
    {"optimised Huffman tables, ImageMagick", "convert '%1$s' -quality 70 'JPEG:%2$s'", 24, u"Ver.1.01"},
    {"RGB colour space", "cjpeg -rgb -outfile '%2$s' '%1$s'", 24, u"Ver.1.01"},
};

TEST(JpegReader, MatchesDjpegWithTheSameSettings)
{
    TempFolder folder;
    const auto photo = MakePhoto(folder);
    for (const MakeCase& c : kMakeCases) {
        SCOPED_TRACE(c.name);
        const auto jpeg = folder / "case.jpg";
        char command[512];
        std::snprintf(command, sizeof command, c.command, photo.c_str(), jpeg.c_str());
        ASSERT_TRUE(Shell(command));
        LoadResult result;
        LoadFile(result, jpeg);
        ASSERT_EQ(result.error, IMGERR_OK);
        EXPECT_EQ(result.loaded.bitsPerPixel, c.bpp);
        EXPECT_EQ(std::u16string(result.loaded.image.formatText), c.formatText);
        EXPECT_EQ(MaxDifference(PictureOf(result.loaded.image), DecodeWithDjpeg(jpeg)), 0);
        if (c.bpp == 8) {
            EXPECT_EQ(ImagePalette(result.loaded.image)[200].rgbGreen, 200);
        }
        EXPECT_EQ(JpegMemoryInUse(), 0u);
    }
}

// JPEG files no tool here makes (plain CMYK, two components), written with the library itself.
std::vector<uint8_t> CompressWithLibrary(int components, J_COLOR_SPACE space, int width, int height)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(width * components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c) row[size_t(x * components + c)] = JSAMPLE((x * 4 + y * 2 + c * 60) & 0xFF);
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

TEST(JpegReader, CmykAndYcckBecomeTwentyFourBit)
{
    TempFolder folder;
    const auto ycck = folder / "ycck.jpg";  // ImageMagick writes CMYK as YCCK
    ASSERT_TRUE(Shell("convert '" + MakePhoto(folder).string() + "' -colorspace CMYK -quality 95 '" + ycck.string() + "'"));
    const auto cmyk = folder / "cmyk.jpg";
    WriteBytes(cmyk, CompressWithLibrary(4, JCS_CMYK, 64, 32));
    for (const auto& jpeg : {ycck, cmyk}) {
        SCOPED_TRACE(jpeg.filename().string());
        LoadResult result;
        LoadFile(result, jpeg);
        ASSERT_EQ(result.error, IMGERR_OK);
        EXPECT_EQ(result.loaded.bitsPerPixel, 24);
        // ImageMagick decodes with the accurate transform; the fast one differs by a few levels.
        EXPECT_LE(MaxDifference(PictureOf(result.loaded.image), DecodeWithImageMagick(jpeg)), 24);
    }
}

// The JFIF segment sits right after the start-of-image marker in the files cjpeg writes.
constexpr size_t kJfifMinorVersionOffset = 12;

TEST(JpegReader, FormatTextFollowsTheJfifVersion)
{
    TempFolder folder;
    const auto jpeg = folder / "p.jpg";
    ASSERT_TRUE(Shell("cjpeg -progressive -outfile '" + jpeg.string() + "' '" + MakePhoto(folder).string() + "'"));
    std::vector<uint8_t> bytes = ReadBytes(jpeg);
    ASSERT_EQ(bytes[6], 'J');
    bytes[kJfifMinorVersionOffset] = 2;
    WriteBytes(folder / "v102.jpg", bytes);
    std::vector<uint8_t> noJfif = bytes;
    const size_t segment = 2 + ((size_t(bytes[4]) << 8) | bytes[5]);
    noJfif.erase(noJfif.begin() + 2, noJfif.begin() + 2 + long(segment));
    WriteBytes(folder / "nojfif.jpg", noJfif);
    struct Case {
        const char* file;
        const char16_t* text;
    };
    for (const Case& c : {Case{"v102.jpg", u"Ver.1.02 - progressive"}, Case{"nojfif.jpg", u"Ver.1.01 - progressive"}}) {
        LoadResult result;
        LoadFile(result, folder / c.file);
        ASSERT_EQ(result.error, IMGERR_OK) << c.file;
        EXPECT_EQ(std::u16string(result.loaded.image.formatText), c.text);
    }
}

TEST(JpegReader, BadInputGetsErrorCodes)
{
    TempFolder folder;
    const auto good = folder / "good.jpg";
    ASSERT_TRUE(Shell("cjpeg -outfile '" + good.string() + "' '" + MakePhoto(folder).string() + "'"));
    const std::vector<uint8_t> bytes = ReadBytes(good);
    std::vector<uint8_t> huge = bytes;
    // Patch the frame header's height and width (after the SOF0 marker, length and precision).
    for (size_t i = 2; i + 8 < huge.size(); ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = huge[i + 7] = 0xEA;
            huge[i + 6] = huge[i + 8] = 0x60;  // 60000 × 60000
            break;
        }
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t error;
    };
    const Case cases[] = {
        {"zero-length file", {}, IMGERR_CORRUPT},
        {"not a JPEG", std::vector<uint8_t>(500, 0x42), IMGERR_CORRUPT},
        {"start-of-image marker only", {0xFF, 0xD8}, IMGERR_CORRUPT},
        {"cut inside the header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100), IMGERR_CORRUPT},
        {"60000 × 60000 frame header", huge, IMGERR_CORRUPT},
        {"two components", CompressWithLibrary(2, JCS_UNKNOWN, 16, 8), IMGERR_CORRUPT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / "bad.jpg", c.bytes);
        LoadResult result;
        LoadFile(result, folder / "bad.jpg");
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.loaded.image.bits, nullptr);
        EXPECT_EQ(JpegMemoryInUse(), 0u);
    }
}

TEST(JpegReader, FileCutAfterTheFirstScanDecodesWithTheRestGrey)
{
    TempFolder folder;
    const auto jpeg = folder / "p.jpg";
    ASSERT_TRUE(Shell("cjpeg -outfile '" + jpeg.string() + "' '" + MakePhoto(folder, "256x256").string() + "'"));
    std::vector<uint8_t> bytes = ReadBytes(jpeg);
    bytes.resize(bytes.size() / 2);
    WriteBytes(folder / "cut.jpg", bytes);
    LoadResult result;
    LoadFile(result, folder / "cut.jpg");
    ASSERT_EQ(result.error, IMGERR_OK);
    const BYTE* bottom = ImageRow(result.loaded.image, 0);
    EXPECT_NEAR(bottom[0], 128, 2);  // the library fills missing blocks with mid-grey
    EXPECT_EQ(JpegMemoryInUse(), 0u);
}

TEST(JpegReader, ReducedLoadIsDecodedStraightIntoTheSmallImage)
{
    TempFolder folder;
    const auto jpeg = folder / "big.jpg";
    ASSERT_TRUE(Shell("convert -size 3000x2000 gradient:red-blue '" + jpeg.string() + "'"));
    LoadResult result;
    LoadFile(result, jpeg, LOADF_REDUCE);
    ASSERT_EQ(result.error, IMGERR_OK);
    EXPECT_EQ(ImageWidth(result.loaded.image), 720);
    EXPECT_EQ(ImageHeight(result.loaded.image), 480);
    // Top line red, bottom line blue, as in the source.
    const BYTE* top = ImageRow(result.loaded.image, 479);
    const BYTE* bottom = ImageRow(result.loaded.image, 0);
    EXPECT_GT(top[2], 240);
    EXPECT_GT(bottom[0], 240);
}

TEST(JpegReader, AbortDuringDecodingEndsWithNoImage)
{
    TempFolder folder;
    const auto jpeg = folder / "big.jpg";
    ASSERT_TRUE(Shell("convert -seed 3 -size 600x400 plasma:fractal -quality 95 '" + jpeg.string() + "'"));
    const std::vector<uint8_t> bytes = ReadBytes(jpeg);
    AbortingFile file(bytes, 4);
    DibImage image;
    CopyWide(image.path, MAX_PATH, u"big.jpg");
    EXPECT_EQ(BuiltinCodecEntry()->RLoadImage(&file, &image, kHostKey, 0), IMGERR_ABORTED);
    EXPECT_EQ(image.bits, nullptr);
    EXPECT_EQ(JpegMemoryInUse(), 0u);
}

}  // namespace
