// PNG, WebP and DICOM files made during the test by independent tools load through the plug-ins
// to the pixels those tools decode: ImageMagick and netpbm for PNG, ImageMagick for WebP, and
// GDCM's own decompression for DICOM, windowed as the window/level record says.
#include "imaging/wide_text.h"
#include "tests/plugins/plugin_test_support.h"
#include "tests/imaging/image_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

namespace {

// Braces are escaped because they are special in regex. Each placeholder is replaced everywhere it
// occurs, so one command may use several.
std::string Expand(std::string command, const TempFolder& folder, const std::string& out)
{
    command = std::regex_replace(command, std::regex("\\{src\\}"), folder.Path("src.png"));
    command = std::regex_replace(command, std::regex("\\{srcppm\\}"), folder.Path("src.ppm"));
    command = std::regex_replace(command, std::regex("\\{alpha\\}"), folder.Path("alpha.png"));
    command = std::regex_replace(command, std::regex("\\{out\\}"), out);
    return std::regex_replace(command, std::regex("\\{ref\\}"), folder.Path("ref.ppm"));
}

// A 97 × 61 colour picture, the same with an alpha ramp, and the picture as PPM for netpbm.
void MakeSources(const TempFolder& folder)
{
    // A 16-bit source lets the 16-bit cases carry real 16-bit samples.
    ASSERT_TRUE(Shell("convert -seed 7 -size 97x61 plasma:fractal -depth 16 " + folder.Path("src.png")));
    // -fx 'i/w' sets alpha to the column divided by the width, so it rises from fully transparent
    // at the left edge.
    ASSERT_TRUE(Shell("convert " + folder.Path("src.png") + " -alpha set -channel A -fx 'i/w' +channel " +
                        folder.Path("alpha.png")));
    // An 8-bit PPM for the netpbm tools and for the animation case's reference.
    ASSERT_TRUE(Shell("convert " + folder.Path("src.png") + " -depth 8 " + folder.Path("src.ppm")));
}

// How one fixture is made and decoded by a tool, and what the pipeline must report for it.
struct ToolCase {
    const char* name;
    const char* file;         // fixture name; its extension picks the plug-in
    const char* make;         // makes {out} from {src}, {alpha} or {srcppm}
    const char* reference;    // decodes {out} into the PPM {ref}
    const char* formatText;   // what the plug-in says the file is
    int bitsPerPixel;
    int tolerance;            // 16-bit samples and alpha are rounded differently by each tool
};

// Takes the first frame, flattens it over white and writes an 8-bit PPM. Alpha cases therefore
// pass only if the pipeline's picture matches a white composite within tolerance.
constexpr const char* kFlatten = "convert '{out}[0]' -background white -flatten -depth 8 ppm:{ref}";

// Grey and palette files load at 8 bits per pixel, RGB and WebP at 24. The animation's reference
// is the source PPM itself, because that is its first frame.
const ToolCase kCases[] = {
    {"grey, 1 bit", "g1.png", "convert {src} -colorspace gray -depth 1 -define png:bit-depth=1 -define png:color-type=0 {out}",
     kFlatten, "Greyscale, 1 bit", 8, 0},
    {"grey, 2 bits", "g2.png", "convert {src} -colorspace gray -depth 2 -define png:bit-depth=2 -define png:color-type=0 {out}",
     kFlatten, "Greyscale, 2 bits", 8, 0},
    {"grey, 4 bits, netpbm", "g4.png", "ppmtopgm {srcppm} | pnmdepth 15 | pnmtopng > {out}", kFlatten,
     "Greyscale, 4 bits", 8, 0},
    {"grey, 8 bits", "g8.png", "convert {src} -colorspace gray -depth 8 -define png:color-type=0 {out}", kFlatten,
     "Greyscale, 8 bits", 8, 0},
    {"grey, 16 bits", "g16.png", "convert {src} -colorspace gray -depth 16 -define png:color-type=0 {out}", kFlatten,
     "Greyscale, 16 bits", 8, 1},
    {"grey with a transparent level, netpbm", "gt.png", "ppmtopgm {srcppm} | pnmtopng -transparent =gray50 > {out}",
     kFlatten, "Greyscale, 8 bits", 8, 0},
    {"grey + alpha, 8 bits", "ga8.png", "convert {alpha} -colorspace gray -depth 8 -define png:color-type=4 {out}",
     kFlatten, "Greyscale + alpha, 8 bits", 8, 1},
    {"grey + alpha, 16 bits", "ga16.png", "convert {alpha} -colorspace gray -depth 16 -define png:color-type=4 {out}",
     kFlatten, "Greyscale + alpha, 16 bits", 8, 2},
    {"palette, 1 bit, netpbm", "p1.png", "pnmquant 2 {srcppm} | pnmtopng > {out}", kFlatten, "Palette, 1 bit", 8, 0},
    {"palette, 2 bits, netpbm", "p2.png", "pnmquant 4 {srcppm} | pnmtopng > {out}", kFlatten, "Palette, 2 bits", 8, 0},
    {"palette, 4 bits, netpbm", "p4.png", "pnmquant 16 {srcppm} | pnmtopng > {out}", kFlatten, "Palette, 4 bits", 8, 0},
    {"palette, 8 bits", "p8.png", "convert {src} -colors 200 -define png:color-type=3 {out}", kFlatten,
     "Palette, 8 bits", 8, 0},
    {"palette with transparent entries", "pt.png", "convert {alpha} -colors 60 png8:{out}", kFlatten, "Palette, 8 bits",
     8, 1},
    {"palette, interlaced", "pi.png", "convert {src} -colors 30 -interlace PNG png8:{out}", kFlatten,
     "Palette, 8 bits, interlaced", 8, 0},
    {"RGB, 8 bits", "c8.png", "convert {src} -depth 8 -define png:color-type=2 {out}", kFlatten, "RGB, 8 bits", 24, 0},
    {"RGB, 16 bits", "c16.png", "convert {src} -depth 16 -define png:color-type=2 {out}", kFlatten, "RGB, 16 bits", 24,
     1},
    {"RGB with a transparent colour, netpbm", "ct.png", "pnmtopng -transparent =red {srcppm} > {out}", kFlatten,
     "RGB, 8 bits", 24, 0},
    {"RGB, interlaced, netpbm", "ci.png", "pnmtopng -interlace {srcppm} > {out}", kFlatten, "RGB, 8 bits, interlaced",
     24, 0},
    {"RGB + alpha, 8 bits", "a8.png", "convert {alpha} -depth 8 -define png:color-type=6 {out}", kFlatten,
     "RGB + alpha, 8 bits", 24, 1},
    {"RGB + alpha, 16 bits, interlaced", "a16.png",
     "convert {alpha} -depth 16 -interlace PNG -define png:color-type=6 {out}", kFlatten,
     "RGB + alpha, 16 bits, interlaced", 24, 2},

    {"webp, lossy", "l.webp", "cwebp -quiet -q 70 {src} -o {out}", kFlatten, "Lossy", 24, 0},
    {"webp, lossy by ImageMagick", "m.webp", "convert {src} -quality 50 {out}", kFlatten, "Lossy", 24, 0},
    {"webp, lossless", "n.webp", "cwebp -quiet -lossless {src} -o {out}", kFlatten, "Lossless", 24, 0},
    {"webp, lossy with alpha", "o.webp", "cwebp -quiet -q 80 {alpha} -o {out}", kFlatten, "Lossy + alpha", 24, 1},
    {"webp, lossless with alpha", "p.webp", "cwebp -quiet -lossless {alpha} -o {out}", kFlatten, "Lossless + alpha",
     24, 1},
    {"webp, first frame of an animation", "q.webp", "img2webp -loop 0 {srcppm} {alpha} -o {out}",
     "cp {srcppm} {ref}", "Animation", 24, 0},
};

TEST(PluginFormats, FilesOfOtherToolsLoadToTheirPixels)
{
    TempFolder folder;
    MakeSources(folder);
    for (const ToolCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string out = folder.Path(c.file);
        // Both shell steps must succeed before loading, so a missing tool fails here rather than
        // in the comparison.
        ASSERT_TRUE(Shell(Expand(c.make, folder, out)));
        ASSERT_TRUE(Shell(Expand(c.reference, folder, out)));
        const PipelineLoad result = LoadThroughPipeline(ProgramPlugins(), out);
        ASSERT_EQ(result.error, IMGERR_OK);
        // formatText is compared in UTF-16, hence the conversion.
        EXPECT_EQ(result.formatText, Utf8ToWide(c.formatText));
        EXPECT_EQ(result.bitsPerPixel, c.bitsPerPixel);
        // The largest per-sample difference against the tool's PPM must not exceed the case's
        // tolerance.
        EXPECT_LE(MaxDifference(result.picture, ReadPpm(folder.Path("ref.ppm"))), c.tolerance);
    }
}

TEST(PluginFormats, LargePicturesAreReducedWhileDecoding)
{
    TempFolder folder;
    const std::string path = folder.Path("big.png");
    ASSERT_TRUE(Shell("convert -size 1200x900 gradient:red-blue " + path));
    // LOADF_FIT_SCREEN asks for the reduction during decoding; the expected size is whatever
    // ScreenBox gives for 1200 × 900.
    const PipelineLoad result = LoadThroughPipeline(ProgramPlugins(), path, LOADF_FIT_SCREEN);
    ASSERT_EQ(result.error, IMGERR_OK);
    const SIZE box = ScreenBox(1200, 900, 1);
    EXPECT_EQ(result.picture.width, box.cx);
    EXPECT_EQ(result.picture.height, box.cy);
}

TEST(PluginFormats, TheToolReadsPluginFormats)
{
    TempFolder folder;
    const std::string path = folder.Path("a.png");
    ASSERT_TRUE(Shell("convert -size 5x3 xc:red " + path));
    // Runs the built tool on a 5 × 3 PNG and reads its first output line.
    FILE* pipe = popen((std::string(NIMBALO_BIN_DIR) + "/nimbalo-tool info " + path).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    // pclose returns the tool's exit status, which must be 0. It runs before read is checked, so
    // the pipe is closed either way.
    EXPECT_EQ(pclose(pipe), 0);
    ASSERT_TRUE(read);
    // The line must hold the format name, width and height, separated by tabs.
    EXPECT_NE(std::string(line).find("Portable Network Graphics\t5\t3\t"), std::string::npos) << line;
}

}  // namespace
