// The BMP reader against ImageMagick's decoder on files ImageMagick makes, and on hand-built
// files for what no tool writes (16/32 bits, top-down rows, RLE4, lying headers).
#include "imaging/builtin_codec.h"
#include "imaging/codec_state.h"
#include "imaging/image_reader.h"
#include "imaging/wide_text.h"
#include "tests/imaging/image_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The picture every case starts from: colourful, and an odd width so rows are padded.
std::filesystem::path SourcePicture(const TempFolder& folder)
{
    const auto path = folder / "source.png";
    EXPECT_TRUE(Shell("convert -seed 7 -size 37x21 plasma:fractal '" + path.string() + "'"));
    return path;
}

struct MagickCase {
    const char* name;
    const char* options;  // ImageMagick options and output format prefix
    int bpp;
    const char16_t* formatText;
};

const MagickCase kMagickCases[] = {
    {"24-bit", "BMP3:", 24, u"Uncompressed"},
    {"8-bit palette", "-type Palette -compress None BMP3:", 8, u"Uncompressed"},
    {"8-bit RLE8", "-type Palette -compress RLE BMP3:", 8, u"RLE8 compression"},
    {"4-bit palette", "-colors 16 -type Palette -compress None BMP3:", 4, u"Uncompressed"},
    {"1-bit", "-monochrome BMP3:", 1, u"Uncompressed"},
    {"OS/2 core header, 8-bit", "-type Palette BMP2:", 8, u"Uncompressed"},
    {"OS/2 core header, 24-bit", "BMP2:", 24, u"Uncompressed"},
    {"124-byte header, RLE8", "-type Palette BMP:", 8, u"RLE8 compression"},
};

TEST(BmpReader, MatchesImageMagickOnEveryKindItWrites)
{
    TempFolder folder;
    const auto source = SourcePicture(folder);
    for (const MagickCase& c : kMagickCases) {
        SCOPED_TRACE(c.name);
        const auto file = folder / "case.bmp";
        ASSERT_TRUE(Shell(std::string("convert '") + source.string() + "' " + c.options + "'" + file.string() + "'"));
        LoadResult result;
        LoadFile(result, file);
        ASSERT_EQ(result.error, IMGERR_OK);
        EXPECT_EQ(result.loaded.bitsPerPixel, c.bpp);
        EXPECT_EQ(std::u16string(result.loaded.image.formatText), c.formatText);
        EXPECT_EQ(MaxDifference(PictureOf(result.loaded.image), DecodeWithImageMagick(file)), 0);
    }
}

TEST(BmpReader, FileWithoutFileHeaderAndOtherExtensions)
{
    TempFolder folder;
    const auto full = folder / "full.bmp";
    ASSERT_TRUE(Shell("convert '" + SourcePicture(folder).string() + "' -type Palette -compress None BMP3:'" +
                    full.string() + "'"));
    const RgbPicture expected = DecodeWithImageMagick(full);
    std::vector<uint8_t> bytes = ReadBytes(full);
    for (const char* name : {"copy.img", "copy.2bp", "headerless.bmp"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> variant = bytes;
        // Without the 14-byte file header the pixels follow the palette directly.
        if (std::string(name) == "headerless.bmp") variant.erase(variant.begin(), variant.begin() + 14);
        WriteBytes(folder / name, variant);
        LoadResult result;
        LoadFile(result, folder / name);
        ASSERT_EQ(result.error, IMGERR_OK);
        EXPECT_EQ(MaxDifference(PictureOf(result.loaded.image), expected), 0);
    }
}

// Builds BMP files byte by byte.
struct BmpSpec {
    int32_t width = 2;
    int32_t height = 2;
    int bpp = 8;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    std::vector<uint8_t> palette;  // raw entry bytes
    std::vector<uint8_t> pixels;
    bool fileHeader = true;
    int64_t dataOffset = -1;  // -1: right after the palette
};

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

std::vector<uint8_t> BuildBmp(const BmpSpec& s)
{
    std::vector<uint8_t> out;
    const uint32_t offset = s.dataOffset >= 0 ? uint32_t(s.dataOffset) : uint32_t(14 + 40 + s.palette.size());
    if (s.fileHeader) {
        out = {'B', 'M'};
        Put(out, offset + uint32_t(s.pixels.size()), 4);
        Put(out, 0, 4);
        Put(out, offset, 4);
    }
    Put(out, 40, 4);
    Put(out, uint32_t(s.width), 4);
    Put(out, uint32_t(s.height), 4);
    Put(out, 1, 2);
    Put(out, uint32_t(s.bpp), 2);
    Put(out, s.compression, 4);
    Put(out, 0, 4);
    Put(out, 0, 4);
    Put(out, 0, 4);
    Put(out, s.coloursUsed, 4);
    Put(out, 0, 4);
    out.insert(out.end(), s.palette.begin(), s.palette.end());
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    return out;
}

std::vector<uint8_t> GreyPalette(int entries)
{
    std::vector<uint8_t> palette;
    for (int i = 0; i < entries; ++i) palette.insert(palette.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
    return palette;
}

struct Loaded {
    int32_t error;
    std::unique_ptr<LoadResult> result;
};

Loaded LoadBytes(const TempFolder& folder, const std::vector<uint8_t>& bytes, uint32_t flags = 0)
{
    const auto path = folder / "built.bmp";
    WriteBytes(path, bytes);
    auto result = std::make_unique<LoadResult>();
    LoadFile(*result, path, flags);
    const int32_t error = result->error;
    return {error, std::move(result)};
}

std::vector<uint8_t> MemoryRow(const DibImage& image, int row)
{
    const BYTE* p = ImageRow(image, row);
    return std::vector<uint8_t>(p, p + ImageStride(image));
}

TEST(BmpReader, SixteenAndThirtyTwoBitPixelsBecomeTwentyFourBit)
{
    TempFolder folder;
    // 3 × 1 pixels: the 16-bit row is 6 bytes plus 2 of padding (stride 8, not the 24-bit 12).
    BmpSpec sixteen;
    sixteen.width = 3;
    sixteen.height = 2;
    sixteen.bpp = 16;
    sixteen.pixels = {0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0, 0,   // blue, green, red
                      0xFF, 0x7F, 0x00, 0x00, 0x21, 0x04, 0, 0};  // white, black, (1,1,1)
    Loaded a = LoadBytes(folder, BuildBmp(sixteen));
    ASSERT_EQ(a.error, IMGERR_OK);
    EXPECT_EQ(a.result->loaded.bitsPerPixel, 24);
    EXPECT_EQ(MemoryRow(a.result->loaded.image, 0),
              (std::vector<uint8_t>{0xF8, 0, 0, 0, 0xF8, 0, 0, 0, 0xF8, 0, 0, 0}));
    EXPECT_EQ(MemoryRow(a.result->loaded.image, 1),
              (std::vector<uint8_t>{0xF8, 0xF8, 0xF8, 0, 0, 0, 8, 8, 8, 0, 0, 0}));

    BmpSpec thirtyTwo;
    thirtyTwo.width = 3;
    thirtyTwo.height = 1;
    thirtyTwo.bpp = 32;
    thirtyTwo.pixels = {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99};
    Loaded b = LoadBytes(folder, BuildBmp(thirtyTwo));
    ASSERT_EQ(b.error, IMGERR_OK);
    EXPECT_EQ(MemoryRow(b.result->loaded.image, 0), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}));
}

TEST(BmpReader, TopDownRowsAreStoredBottomUp)
{
    TempFolder folder;
    BmpSpec spec;
    spec.width = 1;
    spec.height = -3;
    spec.bpp = 8;
    spec.coloursUsed = 256;
    spec.palette = GreyPalette(256);
    spec.pixels = {10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0};  // top line first
    Loaded loaded = LoadBytes(folder, BuildBmp(spec));
    ASSERT_EQ(loaded.error, IMGERR_OK);
    const DibImage& image = loaded.result->loaded.image;
    EXPECT_EQ(ImageHeight(image), 3);
    EXPECT_EQ(ImageRow(image, 0)[0], 30);
    EXPECT_EQ(ImageRow(image, 2)[0], 10);
}

struct RleCase {
    const char* name;
    int width, height, bpp;
    uint32_t compression;
    std::vector<uint8_t> data;
    std::vector<std::vector<uint8_t>> rows;  // expected memory rows, bottom first
};

TEST(BmpReader, RunLengthDecoding)
{
    const RleCase cases[] = {
        {"RLE4 runs and a literal with nibble positions carried across runs", 5, 2, 4, BI_RLE4,
         {0x03, 0x12, 0x00, 0x03, 0x34, 0x50, 0x00, 0x00, 0x02, 0xAB, 0x00, 0x01},
         {{0x12, 0x13, 0x40, 0}, {0xAB, 0, 0, 0}}},
        {"RLE8 literal with pad byte, then end of bitmap", 4, 2, 8, BI_RLE8,
         {0x00, 0x03, 7, 8, 9, 0xEE, 0x00, 0x00, 0x02, 5, 0x00, 0x01, 0x04, 0x06},
         {{7, 8, 9, 0}, {5, 5, 0, 0}}},
        {"runs past the row end and rows past the last are dropped", 2, 2, 8, BI_RLE8,
         {0x10, 7, 0, 0, 0xFF, 3, 0, 0, 0x05, 9, 0, 0, 0, 0, 0, 3, 1, 2, 3, 0},
         {{7, 7, 0, 0}, {3, 3, 0, 0}}},
        {"a delta ends decoding", 2, 2, 8, BI_RLE8, {0x02, 4, 0x00, 0x02, 1, 1, 0x02, 9}, {{4, 4, 0, 0}, {0, 0, 0, 0}}},
        {"data ending in the middle of a literal", 4, 1, 8, BI_RLE8, {0x00, 0x04, 1, 2}, {{1, 2, 0, 0}}},
    };
    TempFolder folder;
    for (const RleCase& c : cases) {
        SCOPED_TRACE(c.name);
        BmpSpec spec;
        spec.width = c.width;
        spec.height = c.height;
        spec.bpp = c.bpp;
        spec.compression = c.compression;
        spec.coloursUsed = 1u << c.bpp;
        spec.palette = GreyPalette(1 << c.bpp);
        spec.pixels = c.data;
        Loaded loaded = LoadBytes(folder, BuildBmp(spec));
        ASSERT_EQ(loaded.error, IMGERR_OK);
        for (size_t row = 0; row < c.rows.size(); ++row)
            EXPECT_EQ(MemoryRow(loaded.result->loaded.image, int(row)), c.rows[row]) << "row " << row;
    }
}

TEST(BmpReader, LyingHeadersGetErrorCodes)
{
    BmpSpec valid;
    valid.coloursUsed = 256;
    valid.palette = GreyPalette(256);
    valid.pixels = std::vector<uint8_t>(8, 1);
    const std::vector<uint8_t> good = BuildBmp(valid);
    auto with = [&](auto change) { BmpSpec s = valid; change(s); return BuildBmp(s); };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t error;
    };
    const Case cases[] = {
        {"zero-length file", {}, IMGERR_READ},
        {"cut inside the file header", std::vector<uint8_t>(good.begin(), good.begin() + 10), IMGERR_READ},
        {"cut inside the information header", std::vector<uint8_t>(good.begin(), good.begin() + 30), IMGERR_READ},
        {"depth 3", with([](BmpSpec& s) { s.bpp = 3; }), IMGERR_CORRUPT},
        {"width 0", with([](BmpSpec& s) { s.width = 0; }), IMGERR_CORRUPT},
        {"negative width", with([](BmpSpec& s) { s.width = -4; }), IMGERR_CORRUPT},
        {"height 0", with([](BmpSpec& s) { s.height = 0; }), IMGERR_CORRUPT},
        {"huge size", with([](BmpSpec& s) { s.width = 100000; s.height = 100000; }), IMGERR_CORRUPT},
        {"more pixels than the cap", with([](BmpSpec& s) { s.width = 1 << 26; s.height = 5; s.bpp = 24; }), IMGERR_CORRUPT},
        {"RLE8 claimed for a 24-bit image", with([](BmpSpec& s) { s.bpp = 24; s.compression = BI_RLE8; }), IMGERR_CORRUPT},
        {"top-down RLE", with([](BmpSpec& s) { s.height = -2; s.compression = BI_RLE8; }), IMGERR_CORRUPT},
        {"palette count beyond 256", with([](BmpSpec& s) { s.coloursUsed = 0xFFFFFFFF; s.dataOffset = 14 + 40 + 1024; }), IMGERR_OK},
        {"1-bit image declaring 256 colours", with([](BmpSpec& s) { s.bpp = 1; }), IMGERR_OK},
        {"pixel offset past the end", with([](BmpSpec& s) { s.dataOffset = 1 << 30; }), IMGERR_OK},
        {"bit-field compression", with([](BmpSpec& s) { s.compression = BI_BITFIELDS; }), IMGERR_OK},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded loaded = LoadBytes(folder, c.bytes);
        EXPECT_EQ(loaded.error, c.error);
        EXPECT_EQ(loaded.result->loaded.image.bits == nullptr, c.error != IMGERR_OK);
    }
}

TEST(BmpReader, MissingPixelDataLeavesTheRestBlank)
{
    TempFolder folder;
    BmpSpec spec;
    spec.width = 4;
    spec.height = 3;
    spec.coloursUsed = 256;
    spec.palette = GreyPalette(256);
    spec.pixels = {1, 2, 3, 4, 5, 6};  // one row and a half
    Loaded loaded = LoadBytes(folder, BuildBmp(spec));
    ASSERT_EQ(loaded.error, IMGERR_OK);
    const DibImage& image = loaded.result->loaded.image;
    EXPECT_EQ(MemoryRow(image, 0), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(MemoryRow(image, 1), (std::vector<uint8_t>{5, 6, 0, 0}));
    EXPECT_EQ(MemoryRow(image, 2), (std::vector<uint8_t>{0, 0, 0, 0}));
    // Bit-field files load as a blank picture with no format text.
    spec.compression = BI_BITFIELDS;
    Loaded blank = LoadBytes(folder, BuildBmp(spec));
    EXPECT_EQ(MemoryRow(blank.result->loaded.image, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(blank.result->loaded.image.formatText[0], 0);
}

TEST(BmpReader, AbortStopsAfterTheCurrentRowAndKeepsThePicture)
{
    BmpSpec spec;
    spec.width = 4;
    spec.height = 3;
    spec.coloursUsed = 256;
    spec.palette = GreyPalette(256);
    spec.pixels = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    const std::vector<uint8_t> bytes = BuildBmp(spec);
    // Reads: file header, header size, rest of header, palette, row 0 (abort here), row 1 ...
    AbortingFile file(bytes, 5);
    DibImage image;
    CopyWide(image.path, MAX_PATH, u"x.bmp");
    EXPECT_EQ(BuiltinCodecEntry()->RLoadImage(&file, &image, kHostKey, 0), IMGERR_OK);
    EXPECT_EQ(ImageRow(image, 0)[0], 1);
    EXPECT_EQ(ImageRow(image, 1)[0], 0);
    ReleaseImage(image);
}

TEST(BmpReader, ReducedLoadIsCreatedAtTheComputedSize)
{
    TempFolder folder;
    const auto big = folder / "big.bmp";
    ASSERT_TRUE(Shell("convert -size 3000x2000 gradient:white-black -type Palette -compress None BMP3:'" + big.string() + "'"));
    const RgbPicture full = DecodeWithImageMagick(big);
    LoadResult result;
    LoadFile(result, big, LOADF_REDUCE);
    ASSERT_EQ(result.error, IMGERR_OK);
    const DibImage& image = result.loaded.image;
    EXPECT_EQ(ImageWidth(image), 720);
    EXPECT_EQ(ImageHeight(image), 480);
    EXPECT_EQ(ImageBitsPerPixel(image), 8);
    // Nearest-neighbour sampling: the top and bottom lines come from the source's top and bottom.
    const RgbPicture reduced = PictureOf(image);
    EXPECT_EQ(reduced.rgb[0], full.rgb[0]);
    EXPECT_EQ(reduced.rgb.back(), full.rgb.back());
}

// The pixel cap is for the image made: a reduced load of a picture past it is what reduced
// loading is for, while a full-size load of it is refused.
TEST(ReducedLoads, PicturesPastThePixelCapLoadReduced)
{
    TempFolder folder;
    const auto bmp = folder / "big.bmp";
    const auto jpeg = folder / "big.jpg";
    ASSERT_TRUE(Shell("convert -size 3000x2000 gradient:red-blue -compress None BMP3:'" + bmp.string() + "'"));
    ASSERT_TRUE(Shell("convert -size 3000x2000 gradient:red-blue '" + jpeg.string() + "'"));
    struct CapScope {
        CapScope() { SetMaxImagePixels(3000 * 2000 - 1); }
        ~CapScope() { SetMaxImagePixels(kMaxImagePixels); }
    } cap;
    for (const auto& path : {bmp, jpeg}) {
        SCOPED_TRACE(path.filename().string());
        LoadResult reduced;
        LoadFile(reduced, path, LOADF_REDUCE);
        ASSERT_EQ(reduced.error, IMGERR_OK);
        EXPECT_EQ(ImageWidth(reduced.loaded.image), 720);
        EXPECT_EQ(ImageHeight(reduced.loaded.image), 480);
        LoadResult full;
        LoadFile(full, path, LOADF_NO_REDUCE);
        EXPECT_NE(full.error, IMGERR_OK);
    }
}

}  // namespace
