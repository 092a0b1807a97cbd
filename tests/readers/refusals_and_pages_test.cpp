// Files the readers refuse show the program's message for the refusal; multi-page TIFF files
// page through their frames; reduced-size loads give the sizes the screen box asks for.
#include "tests/readers/reader_test_support.h"

#include "adjust/window_level_state.h"
#include "imaging/codec_state.h"
#include "imaging/wide_text.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

struct RefusalCase {
    const char* name;
    const char* file;
    const char* make;  // makes {out}; {src} is a 40 × 30 colour picture
    int32_t error;
    const char16_t* message;
};

const char16_t* kLzw = u"LZW compression no supported due to Unisys patent enforcement.";
const char16_t* kVersion = u"Image contain not supported format version.";
const char16_t* kCompression = u"Image compressed by not supported compression algorithm.";
const char16_t* kCorrupt = u"Image data file corrupted or file has a unknown data format.";

const RefusalCase kRefusals[] = {
    {"tiff, LZW", "a.tif", "convert {src} -compress lzw {out}", IMGERR_LZW, kLzw},
    {"tiff, RGB with alpha", "b.tif", "convert {src} -alpha set -channel A -evaluate set 50% -compress none {out}",
     IMGERR_VERSION, kVersion},
    {"tiff, 48-bit RGB", "c.tif", "convert {src} -depth 16 -compress none {out}", IMGERR_VERSION, kVersion},
    {"tiff, separate planes", "d.tif", "convert {src} -interlace plane -compress none {out}", IMGERR_COMPRESSION,
     kCompression},
    {"tiff, Deflate", "e.tif", "convert {src} -compress zip {out}", IMGERR_CORRUPT, kCorrupt},
    {"tiff, JPEG", "f.tif", "convert {src} -compress jpeg {out}", IMGERR_CORRUPT, kCorrupt},
    {"tiff, a PNG under the name", "g.tif", "convert {src} png:{out}", IMGERR_CORRUPT, kCorrupt},
    {"gif, a PNG under the name", "h.gif", "convert {src} png:{out}", IMGERR_VERSION, kVersion},
    {"pcx, a PNG under the name", "i.pcx", "convert {src} png:{out}", IMGERR_CORRUPT, kCorrupt},
    {"pgm, 16-bit samples", "j.pgm", "ppmtopgm {src} | pnmdepth 65535 > {out}", IMGERR_CORRUPT, kCorrupt},
    {"ppm, max value 1000", "k.ppm", "pnmdepth 1000 {src} > {out}", IMGERR_CORRUPT, kCorrupt},
};

std::string Expand(std::string text, const ScratchFolder& dir, const std::string& out)
{
    text = std::regex_replace(text, std::regex("\\{src\\}"), dir.Path("src.ppm"));
    return std::regex_replace(text, std::regex("\\{out\\}"), out);
}

TEST(ReaderRefusals, ShowTheMessageOfTheirCode)
{
    ScratchFolder dir;
    ASSERT_TRUE(RunTool("convert -seed 3 -size 40x30 plasma:fractal -depth 8 " + dir.Path("src.ppm")));
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.Path(c.file);
        ASSERT_TRUE(RunTool(Expand(c.make, dir, out)));
        const LoadResult loaded = LoadThroughPipeline(out);
        EXPECT_EQ(loaded.error, c.error);
        EXPECT_EQ(std::u16string(ImageErrorMessage(loaded.error)), c.message);
    }
}

TEST(TiffPages, EveryPageIsAFrame)
{
    ScratchFolder dir;
    const std::string path = dir.Path("pages.tif");
    ASSERT_TRUE(RunTool("convert -size 20x10 xc:red xc:lime xc:blue -depth 8 -compress none " + path));
    static CodecRegistry registry;
    LoadedImage loaded;
    const std::u16string widePath = Utf8ToWide(path);
    ASSERT_TRUE(LoadImageFile(registry, loaded, widePath.c_str(), 0));
    EXPECT_EQ(loaded.image.frameCount, 3);
    EXPECT_EQ(ToRgb(loaded.image).rgb[0], 255);  // red first
    EXPECT_EQ(LoadImageFrame(loaded, 3), IMGERR_NO_FRAME);
    ASSERT_EQ(LoadImageFrame(loaded, 2), IMGERR_OK);
    const RgbPicture third = ToRgb(loaded.image);
    EXPECT_EQ(third.width, 20);
    EXPECT_EQ((std::vector<uint8_t>(third.rgb.begin(), third.rgb.begin() + 3)), (std::vector<uint8_t>{0, 0, 255}));
    EXPECT_EQ(loaded.image.frameCount, 3);
    ASSERT_EQ(LoadImageFrame(loaded, 1), IMGERR_OK);
    EXPECT_EQ(ToRgb(loaded.image).rgb[1], 255);  // lime
    ReleaseLoadedImage(loaded);
}

// A later page is loaded as the first was: with its load's reduction, not stopped by an abort
// meant for an earlier load, and with its window/level settings.
TEST(TiffPages, FurtherPagesLoadAsTheFirstDid)
{
    ScratchFolder dir;
    const std::string path = dir.Path("scan.tif");
    ASSERT_TRUE(RunTool("convert -size 1000x700 gradient:white-black gradient:black-white -colorspace Gray -depth 8 "
                        "-compress none " + path));
    ASSERT_TRUE(RunTool("convert -size 8x8 xc:red -depth 8 -compress none " + dir.Path("other.tif")));
    static CodecRegistry registry;
    WindowLevelState state;
    state.paletteIndex = 0;  // Grayscale
    state.negative = 1;
    LoadedImage loaded;
    loaded.image.windowLevel = &state;
    const std::u16string widePath = Utf8ToWide(path);
    ASSERT_TRUE(LoadImageFile(registry, loaded, widePath.c_str(), LOADF_FIT_SCREEN));
    const RgbPicture first = ToRgb(loaded.image);
    EXPECT_LT(first.width, 1000);
    EXPECT_LT(first.rgb[0], 10) << "white at the top, shown negative";

    LoadedImage other;
    const std::u16string otherPath = Utf8ToWide(dir.Path("other.tif"));
    ASSERT_TRUE(LoadImageFile(registry, other, otherPath.c_str(), 0));
    RequestAbort();
    ASSERT_EQ(LoadImageFrame(loaded, 1), IMGERR_OK);
    const RgbPicture second = ToRgb(loaded.image);
    EXPECT_EQ(second.width, first.width);
    EXPECT_EQ(second.height, first.height);
    EXPECT_GT(second.rgb[0], 245) << "black at the top, shown negative";
    EXPECT_EQ(state.applied, 1);
    ReleaseLoadedImage(other);
    ReleaseLoadedImage(loaded);
}

TEST(TiffPages, SinglePageHasNoFrameLoader)
{
    ScratchFolder dir;
    const std::string path = dir.Path("one.tif");
    ASSERT_TRUE(RunTool("convert -size 4x4 xc:red -depth 8 -compress none " + path));
    const LoadResult loaded = LoadThroughPipeline(path);
    ASSERT_EQ(loaded.error, IMGERR_OK);
    EXPECT_EQ(loaded.frameCount, 1);
}

TEST(ReaderFormatText, GifAndPcxDescribeThemselves)
{
    ScratchFolder dir;
    ASSERT_TRUE(RunTool("convert -size 4x4 xc:red " + dir.Path("a.gif")));
    ASSERT_TRUE(RunTool("convert -size 4x4 xc:red " + dir.Path("a.pcx")));
    EXPECT_EQ(LoadThroughPipeline(dir.Path("a.gif")).formatText, u"Ver.89a - LZW compression");
    EXPECT_EQ(LoadThroughPipeline(dir.Path("a.pcx")).formatText, u"Ver.5 - RLE compression");
}

// Reduced-size loads: GIF, PCX and TIFF reduce after decoding, PNM while decoding; all end at
// the screen box's size (the copy made after decoding may round one pixel down).
TEST(ReaderReducedLoads, FitTheScreenBox)
{
    ScratchFolder dir;
    const char* files[] = {"big.gif", "big.pcx", "big.tif", "big.ppm"};
    ASSERT_TRUE(RunTool("convert -size 1000x700 gradient:red-blue -depth 8 " + dir.Path("big.ppm")));
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const std::string path = dir.Path(name);
        if (path != dir.Path("big.ppm")) {
            ASSERT_TRUE(RunTool("convert " + dir.Path("big.ppm") + " -compress none " + path));
        }
        const LoadResult loaded = LoadThroughPipeline(path, LOADF_FIT_SCREEN);
        ASSERT_EQ(loaded.error, IMGERR_OK);
        const SIZE box = ScreenBox(1000, 700, 1);
        EXPECT_NEAR(loaded.picture.width, box.cx, 1);
        EXPECT_NEAR(loaded.picture.height, box.cy, 1);
        EXPECT_EQ(loaded.bitsPerPixel, 24);
    }
}

// A picture that already fits keeps its palette whatever reduction was asked for.
TEST(ReaderReducedLoads, PicturesThatFitKeepTheirPalettes)
{
    ScratchFolder dir;
    ASSERT_TRUE(RunTool("convert -size 200x150 plasma:fractal -seed 3 -colors 200 -type Palette " + dir.Path("small.bmp")));
    for (const char* name : {"small.gif", "small.pcx", "small.tif"}) {
        const std::string path = dir.Path(name);
        ASSERT_TRUE(RunTool("convert " + dir.Path("small.bmp") + " -type Palette " + path));
        for (uint32_t flags : {LOADF_REDUCE, LOADF_FIT_SCREEN, LOADF_FIT_DOUBLE}) {
            SCOPED_TRACE(std::string(name) + " flags " + std::to_string(flags));
            const LoadResult loaded = LoadThroughPipeline(path, flags);
            ASSERT_EQ(loaded.error, IMGERR_OK);
            EXPECT_EQ(loaded.bitsPerPixel, 8);
            EXPECT_EQ(LargestDifference(loaded.picture, LoadThroughPipeline(path).picture), 0);
        }
    }
}

}  // namespace
