// Files of every kind the readers accept, made during the test by independent tools
// (ImageMagick, netpbm, libtiff's tools), must load through the program's pipeline to the same
// pixels as an independent decoder reads from them.
#include "tests/readers/reader_test_support.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

struct ToolCase {
    const char* name;
    const char* file;       // fixture name; its extension picks the reader
    const char* make;       // makes {out} from {src} (a 97 × 61 colour picture)
    const char* reference;  // decodes {out} into the binary PPM {ref}
    int bitsPerPixel;       // depth of the loaded image
    int tolerance;          // largest sample difference allowed (0: exact)
};

constexpr const char* kTiffToPpm = "tiff2rgba {out} {dir}/rgba.tif && convert {dir}/rgba.tif -alpha off {ref}";

const ToolCase kCases[] = {
    // GIF: encoders differ in how they pack codes, clear the table and lay out colour tables.
    {"gif, 256 colours", "a.gif", "convert {src} -colors 256 {out}", "giftopnm {out} > {ref}", 8, 0},
    {"gif, interlaced", "b.gif", "convert {src} -colors 200 -interlace GIF {out}", "giftopnm {out} > {ref}", 8, 0},
    {"gif, netpbm encoder", "c.gif", "pnmquant 256 {src} | pamtogif > {out}", "convert {out} {ref}", 8, 0},
    {"gif, netpbm without compression", "d.gif", "pnmquant 100 {src} | pamtogif -nolzw > {out}",
     "convert {out} {ref}", 8, 0},
    {"gif, two colours", "e.gif", "convert {src} -colors 2 {out}", "giftopnm {out} > {ref}", 8, 0},
    {"gif, transparent pixels show white", "f.gif",
     "convert -size 40x30 xc:red -alpha set -fill none -draw 'rectangle 5,2 20,16' {out}",
     "convert {out} -background white -flatten {ref}", 8, 0},
    {"gif, first frame of an animation", "g.gif", "convert -size 30x20 xc:red xc:blue -loop 0 {out}",
     "convert '{out}[0]' {ref}", 8, 0},
    {"gif, one pixel", "h.gif", "convert -size 1x1 xc:'#123456' {out}", "giftopnm {out} > {ref}", 8, 0},
    {"gif, data read in many pieces", "i.gif", "convert -seed 5 -size 700x500 plasma:fractal -colors 256 {out}",
     "giftopnm {out} > {ref}", 8, 0},

    // PCX: the five plane layouts, from two different writers.
    {"pcx, 24-bit netpbm", "a.pcx", "ppmtopcx -24bit {src} > {out}", "pcxtoppm {out} > {ref}", 24, 0},
    {"pcx, 24-bit ImageMagick", "b.pcx", "convert {src} {out}", "pcxtoppm {out} > {ref}", 24, 0},
    {"pcx, 8-bit odd width", "c.pcx", "pnmquant 256 {src} | ppmtopcx -8bit > {out}", "pcxtoppm {out} > {ref}", 8, 0},
    {"pcx, 8-bit ImageMagick", "d.pcx", "convert {src} -colors 256 -type palette {out}", "pcxtoppm {out} > {ref}", 8,
     0},
    {"pcx, 16 colours in four planes", "e.pcx", "pnmquant 16 {src} | ppmtopcx -planes 4 > {out}",
     "pcxtoppm {out} > {ref}", 4, 0},
    {"pcx, 16 colours packed", "f.pcx", "pnmquant 16 {src} | ppmtopcx -packed > {out}", "pcxtoppm {out} > {ref}", 4,
     0},
    {"pcx, data read in many pieces", "h.pcx",
     "convert -seed 5 -size 700x500 plasma:fractal -colors 256 -type palette {out}", "pcxtoppm {out} > {ref}", 8, 0},
    {"pcx, black and white", "g.pcx", "ppmtopgm {src} | pgmtopbm | ppmtopcx > {out}", "pcxtoppm {out} > {ref}", 1, 0},

    // PNM: binary pixmaps and greymaps under all three extensions.
    {"ppm", "a.ppm", "pnmtopnm {src} > {out}", "cp {out} {ref}", 24, 0},
    {"pgm", "b.pgm", "ppmtopgm {src} > {out}", "convert {out} {ref}", 8, 0},
    {"raw greymap", "c.raw", "ppmtopgm {src} > {out}", "convert pgm:{out} {ref}", 8, 0},
    {"ppm written by ImageMagick", "d.ppm", "convert {src} -depth 8 {out}", "cp {out} {ref}", 24, 0},

    // TIFF: codecs, photometric interpretations and strip layouts.
    {"tiff, uncompressed RGB", "a.tif", "convert {src} -compress none {out}", kTiffToPpm, 24, 0},
    {"tiff, PackBits RGB", "b.tiff", "convert {src} -compress RLE {out}", kTiffToPpm, 24, 0},
    {"tiff, netpbm PackBits", "c.tif", "pamtotiff -packbits {src} > {out}", kTiffToPpm, 24, 0},
    {"tiff, short strips", "d.tif", "convert {src} -compress none {dir}/s.tif && tiffcp -r 7 {dir}/s.tif {out}",
     kTiffToPpm, 24, 0},
    {"tiff, 8-bit grey", "e.tif", "ppmtopgm {src} | pamtotiff -minisblack > {out}", kTiffToPpm, 8, 0},
    // 16-bit colour maps are scaled by 255 / 65535; libtiff's own tools take the high byte.
    {"tiff, 8-bit palette", "f.tif", "convert {src} -colors 200 -type palette -compress none {out}", kTiffToPpm, 8, 1},
    {"tiff, 16-bit grey", "g.tif", "ppmtopgm {src} | pnmdepth 65535 | pamtotiff > {out}", kTiffToPpm, 8, 1},
    {"tiff, CMYK", "h.tif", "convert {src} -colorspace cmyk -compress none {out}", kTiffToPpm, 24, 1},
    {"tiff, Group 4 fax", "i.tif", "convert {src} -monochrome -compress group4 {out}", kTiffToPpm, 1, 0},
    {"tiff, Group 3 fax", "j.tif", "convert {src} -monochrome -compress fax {out}", kTiffToPpm, 1, 0},
    {"tiff, white is zero", "k.tif", "ppmtopgm {src} | pgmtopbm | pamtotiff -miniswhite > {out}", kTiffToPpm, 1, 0},
    {"tiff, cfx extension", "l.cfx", "convert {src} -monochrome -compress group4 tiff:{out}", kTiffToPpm, 1, 0},
};

std::string Expand(std::string text, const ScratchFolder& dir, const std::string& out)
{
    text = std::regex_replace(text, std::regex("\\{src\\}"), dir.Path("src.ppm"));
    text = std::regex_replace(text, std::regex("\\{out\\}"), out);
    text = std::regex_replace(text, std::regex("\\{ref\\}"), dir.Path("ref.ppm"));
    return std::regex_replace(text, std::regex("\\{dir\\}"), dir.Path(""));
}

TEST(ReadersMatchIndependentDecoders, EveryAcceptedKind)
{
    ScratchFolder dir;
    ASSERT_TRUE(RunTool("convert -seed 7 -size 97x61 plasma:fractal -depth 8 " + dir.Path("src.ppm")));
    for (const ToolCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.Path(c.file);
        ASSERT_TRUE(RunTool(Expand(c.make, dir, out))) << "could not make the fixture";
        ASSERT_TRUE(RunTool(Expand(c.reference, dir, out))) << "the independent decoder failed";
        const RgbPicture reference = ReadPpm(dir.Path("ref.ppm"));
        ASSERT_GT(reference.width, 0);
        const LoadResult loaded = LoadThroughPipeline(out);
        ASSERT_EQ(loaded.error, IMGERR_OK);
        EXPECT_EQ(loaded.bitsPerPixel, c.bitsPerPixel);
        const int difference = LargestDifference(loaded.picture, reference);
        EXPECT_GE(difference, 0) << "size " << loaded.picture.width << "x" << loaded.picture.height << ", expected "
                                 << reference.width << "x" << reference.height;
        EXPECT_LE(difference, c.tolerance);
    }
}

}  // namespace
