// Corrupt, truncated and lying files, built byte by byte: each ends with its error code or the
// partial picture the readers allow, never a crash, a hang or a write outside the image.
#include "imaging/allocator_hooks.h"
#include "tests/readers/lzw_code_packer.h"
#include "tests/readers/reader_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes a little-endian 16-bit value, low byte first, as the GIF, BMP and TIFF builders below
// need.
void PutLe16(Bytes& b, int v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
// Two little-endian halves, low half first, make a little-endian 32-bit value.
void PutLe32(Bytes& b, uint32_t v) { PutLe16(b, int(v & 0xFFFF)), PutLe16(b, int(v >> 16)); }

// Red channel of every pixel, top line first: the builders' palettes put the index there.
std::vector<int> Reds(const RgbPicture& p)
{
    // The picture is packed RGB with three bytes per pixel, so stepping by three visits each
    // pixel's red byte.
    std::vector<int> reds;
    for (size_t i = 0; i < p.rgb.size(); i += 3)
        reds.push_back(p.rgb[i]);
    return reds;
}

// One hostile file: a name for the trace, the file name it is written under, the builder of its
// bytes and the outcome expected.
struct BadInputCase {
    const char* name;
    const char* file;
    std::function<Bytes()> build;
    int32_t error;
    std::vector<int> reds;  // expected red values when the load succeeds (empty: not checked)
};

// Writes the built bytes into a fresh scratch folder and loads them through the whole pipeline.
// Pixels are compared only when the case lists expected reds, so error cases check the error code
// alone.
void Check(const BadInputCase& c)
{
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    WriteBytes(dir.Path(c.file), c.build());
    const LoadResult loaded = LoadThroughPipeline(dir.Path(c.file));
    EXPECT_EQ(loaded.error, c.error);
    if (!c.reds.empty()) {
        EXPECT_EQ(Reds(loaded.picture), c.reds);
    }
}

// ---- GIF -------------------------------------------------------------------------------------

struct GifSpec {
    const char* signature = "GIF89a";
    int screenWidth = 4, screenHeight = 2;
    int width = 4, height = 2, left = 0;
    int tableBits = 3;          // global table of 2^tableBits entries, entry i = (i, i, i)
    // A negative index leaves the graphic control extension out, unless controlSize is also
    // changed.
    int transparent = -1;
    int controlSize = 4;        // block size byte of the graphic control extension
    bool interlaced = false;
    bool image = true;
    int minCodeSize = 3;
    std::vector<int> codes;     // after a clear code; the end code is added unless `noEnd`
    bool noEnd = false;
    bool trailer = true;
    size_t cut = 0;             // bytes removed from the end
};

Bytes MakeGif(const GifSpec& s)
{
    // The six-byte signature and version come first, followed by the logical screen size.
    Bytes b(s.signature, s.signature + 6);
    PutLe16(b, s.screenWidth);
    PutLe16(b, s.screenHeight);
    // The packed byte sets the global-table flag, and its low three bits hold tableBits − 1,
    // giving 2^tableBits entries; the background index and aspect ratio are zero. For example,
    // tableBits 3 writes 0x82 followed by 8 entries.
    b.insert(b.end(), {uint8_t(0x80 | (s.tableBits - 1)), 0, 0});
    for (int i = 0; i < (1 << s.tableBits); ++i)
        b.insert(b.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    // Written only when a case needs transparency or an odd block size. Packed byte 1 sets the
    // transparency flag, and the index byte carries s.transparent, which wraps to 255 when only
    // the size changes.
    if (s.transparent >= 0 || s.controlSize != 4) {
        b.insert(b.end(), {'!', 0xF9, uint8_t(s.controlSize), 1, 0, 0, uint8_t(s.transparent), 0});
    }
    // The image descriptor holds left, top, width and height, then a flag byte in which 0x40 marks
    // interlacing; no local table follows.
    if (s.image) {
        b.push_back(',');
        PutLe16(b, s.left);
        PutLe16(b, 0);
        PutLe16(b, s.width);
        PutLe16(b, s.height);
        b.push_back(s.interlaced ? 0x40 : 0);
        b.push_back(uint8_t(s.minCodeSize));
        // The packer is capped at 8, so the oversized code sizes 10 and 13 still produce a stream
        // from the same codes; only the declared size byte above carries the bad value.
        CodePacker packer(s.minCodeSize > 8 ? 8 : s.minCodeSize);
        for (int code : s.codes)
            packer.Code(code);
        if (!s.noEnd)
            packer.End();
        const Bytes data = packer.Bytes();
        // Data goes out in sub-blocks of at most 255 bytes, each after its length byte; the
        // zero-length block below ends the image.
        for (size_t at = 0; at < data.size(); at += 255) {
            const size_t n = std::min<size_t>(255, data.size() - at);
            b.push_back(uint8_t(n));
            b.insert(b.end(), data.begin() + long(at), data.begin() + long(at + n));
        }
        b.push_back(0);
    }
    if (s.trailer)
        b.push_back(';');
    // The cut is clamped to the file's size, so a cut of 1000 leaves an empty file instead of
    // wrapping around.
    b.resize(b.size() - std::min(s.cut, b.size()));
    return b;
}

// Every GIF case starts from the same eight codes, one per pixel of the 4 × 2 image. Minimum code
// size 3 makes 8 the clear code and 9 the end code; the edit then changes only what the case is
// about.
BadInputCase Gif(const char* name, std::function<void(GifSpec&)> edit, int32_t error, std::vector<int> reds = {})
{
    return {name, "t.gif", [edit] { GifSpec s; s.codes = {1, 2, 3, 4, 5, 6, 7, 0}; edit(s); return MakeGif(s); },
            error, reds};
}

// The eight literal codes read back as written, since the grey table gives each index as its own
// red value.
const std::vector<int> kAllDecoded = {1, 2, 3, 4, 5, 6, 7, 0};

TEST(ReaderBadInput, Gif)
{
    // In the undefined-code case the first free code is 10, and only code 10 exists after codes 1
    // and 2, so code 14 stops decoding with two pixels written and the rest left at 0.
    const BadInputCase cases[] = {
        Gif("well formed", [](GifSpec&) {}, IMGERR_OK, kAllDecoded),
        Gif("lower-case signature", [](GifSpec& s) { s.signature = "gif89a"; }, IMGERR_OK, kAllDecoded),
        Gif("fourth byte not 8", [](GifSpec& s) { s.signature = "GIF79a"; }, IMGERR_VERSION),
        Gif("shorter than a header", [](GifSpec& s) { s.cut = 1000; }, IMGERR_VERSION),
        Gif("minimum code size 10 leaves the image blank", [](GifSpec& s) { s.minCodeSize = 10; }, IMGERR_OK,
            std::vector<int>(8, 0)),
        Gif("minimum code size 13 leaves the image blank", [](GifSpec& s) { s.minCodeSize = 13; }, IMGERR_OK,
            std::vector<int>(8, 0)),
        Gif("a code not yet defined ends decoding", [](GifSpec& s) { s.codes = {1, 2, 14, 3}; }, IMGERR_OK,
            {1, 2, 0, 0, 0, 0, 0, 0}),
        Gif("image past the logical screen", [](GifSpec& s) { s.left = 65000; s.screenWidth = 1; }, IMGERR_OK,
            kAllDecoded),
        Gif("no end code", [](GifSpec& s) { s.noEnd = true; }, IMGERR_OK, kAllDecoded),
        Gif("no trailer", [](GifSpec& s) { s.trailer = false; }, IMGERR_OK, kAllDecoded),
        Gif("no block terminator nor trailer", [](GifSpec& s) { s.trailer = false; s.cut = 1; }, IMGERR_OK,
            kAllDecoded),
        Gif("data cut short", [](GifSpec& s) { s.trailer = false; s.cut = 5; }, IMGERR_OK, {1, 2, 3, 0, 0, 0, 0, 0}),
        Gif("more data than pixels", [](GifSpec& s) { s.codes.insert(s.codes.end(), 40, 7); }, IMGERR_OK,
            kAllDecoded),
        Gif("descriptor cut short", [](GifSpec& s) { s.trailer = false; s.codes = {}; s.cut = 8; }, IMGERR_CORRUPT),
        Gif("no image at all", [](GifSpec& s) { s.image = false; }, IMGERR_CORRUPT),
        Gif("zero width", [](GifSpec& s) { s.width = 0; }, IMGERR_CORRUPT),
        Gif("16000 × 16000 from a few bytes", [](GifSpec& s) { s.width = s.height = 16000; }, IMGERR_CORRUPT),
        Gif("graphic control block of 5 bytes", [](GifSpec& s) { s.controlSize = 5; }, IMGERR_CORRUPT),
        Gif("transparent index shows white", [](GifSpec& s) { s.transparent = 3; }, IMGERR_OK,
            {1, 2, 255, 4, 5, 6, 7, 0}),
        Gif("transparent index beyond the table", [](GifSpec& s) { s.tableBits = 1; s.minCodeSize = 2;
                // With only two table entries, index 3 lies outside the table and is still
                // expected to show white wherever it appears.
                s.transparent = 3; s.codes = {1, 3, 0, 3, 1, 1, 0, 0}; }, IMGERR_OK, {1, 255, 0, 255, 1, 1, 0, 0}),
        // Lines 0..7 of the stream land on rows 0, 4, 2, 6, 1, 3, 5, 7 (top line first).
        Gif("interlaced rows in pass order", [](GifSpec& s) { s.width = 1; s.height = 8; s.interlaced = true; },
            IMGERR_OK, {1, 5, 3, 6, 2, 7, 4, 0}),
    };
    for (const BadInputCase& c : cases)
        Check(c);
}

// ---- PCX -------------------------------------------------------------------------------------

struct PcxSpec {
    // 10 is the manufacturer value the reader accepts; the case with 11 expects IMGERR_CORRUPT.
    int manufacturer = 10;
    int bits = 8, planes = 1;
    // The edges are inclusive, so xmax 3 and ymax 1 make a 4 × 2 picture.
    int xmin = 0, xmax = 3, ymin = 0, ymax = 1;
    int bytesPerLine = 4;
    Bytes data = {1, 2, 3, 4, 5, 6, 7, 8};
    bool palette = true;  // trailing palette with entry i = (i, i, i)
    size_t size = 0;      // when set, the file is cut to this many bytes
};

Bytes MakePcx(const PcxSpec& s)
{
    // The 128-byte header is zeroed, so every unset field, including the EGA palette apart from
    // entry 1, reads as 0.
    Bytes b(128, 0);
    b[0] = uint8_t(s.manufacturer);
    // Version 5 and run-length encoding 1 stay fixed; cases vary only the manufacturer, depth,
    // planes, window and line length.
    b[1] = 5;
    b[2] = 1;
    b[3] = uint8_t(s.bits);
    // Header words are little-endian: low byte at `at`, high byte after it.
    auto put = [&b](size_t at, int v) { b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8); };
    put(4, s.xmin), put(6, s.ymin), put(8, s.xmax), put(10, s.ymax);
    b[16 + 3] = 255;  // EGA entry 1 is pure red
    // Planes sit at offset 65 and bytes per line at offset 66.
    b[65] = uint8_t(s.planes);
    put(66, s.bytesPerLine);
    b.insert(b.end(), s.data.begin(), s.data.end());
    // The trailing palette follows the data after marker byte 12. Its 256 entries of (i, i, i)
    // make each index read back as its own red value.
    if (s.palette) {
        b.push_back(12);
        for (int i = 0; i < 256; ++i)
            b.insert(b.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    }
    // The cut applies after the palette is appended, so a size of 100 also truncates the 128-byte
    // header.
    if (s.size)
        b.resize(s.size);
    return b;
}

BadInputCase Pcx(const char* name, std::function<void(PcxSpec&)> edit, int32_t error, std::vector<int> reds = {})
{
    return {name, "t.pcx", [edit] { PcxSpec s; edit(s); return MakePcx(s); }, error, reds};
}

TEST(ReaderBadInput, Pcx)
{
    // In the run case, 0xC6 is a run of 6 copies of 9 (the count sits in the low six bits). A row
    // holds 4 bytes, so the run is cut at the row end and the next row takes the literal bytes 7 7
    // 7 7. With width 3 and 4 bytes per line, the fourth byte of each line is padding and is
    // skipped.
    const BadInputCase cases[] = {
        Pcx("well formed", [](PcxSpec&) {}, IMGERR_OK, {1, 2, 3, 4, 5, 6, 7, 8}),
        Pcx("shorter than its header", [](PcxSpec& s) { s.size = 100; }, IMGERR_CORRUPT),
        Pcx("not made by ZSoft", [](PcxSpec& s) { s.manufacturer = 11; }, IMGERR_CORRUPT),
        Pcx("right edge left of the left edge", [](PcxSpec& s) { s.xmin = 5; s.xmax = 2; }, IMGERR_CORRUPT),
        Pcx("two planes of 8 bits", [](PcxSpec& s) { s.planes = 2; }, IMGERR_VERSION),
        Pcx("four planes of 8 bits", [](PcxSpec& s) { s.planes = 4; }, IMGERR_VERSION),
        Pcx("three planes of 1 bit", [](PcxSpec& s) { s.planes = 3; s.bits = 1; }, IMGERR_VERSION),
        Pcx("one plane of 2 bits", [](PcxSpec& s) { s.bits = 2; }, IMGERR_VERSION),
        Pcx("65536 × 65536 in a tiny file", [](PcxSpec& s) { s.xmax = 65535; s.ymax = 65535; }, IMGERR_NO_MEMORY),
        Pcx("8000 × 8000 from a few bytes", [](PcxSpec& s) { s.xmax = s.ymax = 7999; s.bytesPerLine = 8000; },
            IMGERR_CORRUPT),
        Pcx("data cut short", [](PcxSpec& s) { s.data = {1, 2, 3}; s.palette = false; }, IMGERR_OK,
            {1, 2, 3, 0, 0, 0, 0, 0}),
        Pcx("a run crossing the row end is cut there", [](PcxSpec& s) { s.data = {0xC6, 9, 7, 7, 7, 7}; },
            IMGERR_OK, {9, 9, 9, 9, 7, 7, 7, 7}),
        Pcx("bytes per line 0", [](PcxSpec& s) { s.bytesPerLine = 0; }, IMGERR_OK, {1, 2, 3, 4, 5, 6, 7, 8}),
        Pcx("odd width, one pad byte", [](PcxSpec& s) { s.xmax = 2; s.bytesPerLine = 4; }, IMGERR_OK,
            {1, 2, 3, 5, 6, 7}),
        Pcx("odd width, unpadded lines", [](PcxSpec& s) { s.xmax = 2; s.bytesPerLine = 3; }, IMGERR_OK,
            {1, 2, 3, 4, 5, 6}),
        Pcx("24 bits with huge bytes per line", [](PcxSpec& s) { s.planes = 3; s.bytesPerLine = 65535; },
            IMGERR_OK),
        Pcx("16 colours: the header palette's red stays red", [](PcxSpec& s) { s.bits = 1; s.planes = 4;
                s.bytesPerLine = 1; s.data = {0x80, 0, 0, 0, 0x80, 0, 0, 0}; s.palette = false; }, IMGERR_OK,
            {255, 0, 0, 0, 255, 0, 0, 0}),
    };
    for (const BadInputCase& c : cases)
        Check(c);
}

// A line buffer that cannot be had ends the load with "out of memory", never a blank picture.
TEST(ReaderBadInput, PcxWithoutMemoryForItsLineBuffer)
{
    ScratchFolder dir;
    PcxSpec s;
    s.bits = 1;
    s.planes = 4;
    s.bytesPerLine = 37;  // a line of 4 × 37 bytes, a size nothing else asks for
    s.palette = false;
    WriteBytes(dir.Path("t.pcx"), MakePcx(s));
    // The allocation hook refuses exactly 148 bytes and passes every other size to malloc, so only
    // the line buffer fails.
    SetAllocatorHooks([](size_t bytes, uintptr_t) { return bytes == 4 * 37 ? nullptr : std::malloc(bytes); }, 0,
                      [](void* memory, uintptr_t) { std::free(memory); }, nullptr, nullptr);
    const LoadResult loaded = LoadThroughPipeline(dir.Path("t.pcx"));
    // The hooks are cleared right after the load, so only this load runs with the refusing hook.
    SetAllocatorHooks(nullptr, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(loaded.error, IMGERR_NO_MEMORY);
}

TEST(ReaderBadInput, PcxWithoutTrailingPaletteIsGrey)
{
    ScratchFolder dir;
    PcxSpec s;
    s.palette = false;
    // Without the palette, indices map to the grey ramp: pixel 1 (index 191) becomes (191, 191,
    // 191) and pixel 2 becomes (10, 10, 10).
    s.data = {0, 191, 10, 20, 30, 40, 50, 60};
    WriteBytes(dir.Path("t.pcx"), MakePcx(s));
    const LoadResult loaded = LoadThroughPipeline(dir.Path("t.pcx"));
    ASSERT_EQ(loaded.error, IMGERR_OK);
    EXPECT_EQ(loaded.picture.rgb[3 * 1 + 1], 191);  // index 191 of the grey ramp
    // This is the blue byte of pixel 2.
    EXPECT_EQ(loaded.picture.rgb[3 * 2 + 2], 10);
}

// ---- PNM -------------------------------------------------------------------------------------

BadInputCase Pnm(const char* name, std::string header, Bytes data, int32_t error, std::vector<int> reds = {})
{
    // The header text and the raster are joined exactly as given, so cases control every byte,
    // including stray white space.
    return {name, "t.pgm",
            [header, data] {
                Bytes b(header.begin(), header.end());
                b.insert(b.end(), data.begin(), data.end());
                return b;
            },
            error, reds};
}

TEST(ReaderBadInput, Pnm)
{
    const Bytes six = {1, 2, 3, 4, 5, 6};
    // Only the first newline after 255 belongs to the header. In the white-space case the second
    // newline, byte 10, is read as the first pixel and shifts the raster, dropping data byte 6. A
    // raster cut to four bytes leaves the last two pixels at 0.
    const BadInputCase cases[] = {
        Pnm("well formed", "P5 3 2 255\n", six, IMGERR_OK, {1, 2, 3, 4, 5, 6}),
        Pnm("comments between every token", "P5#a\n# b\n3 #c\n2\n#d\n255\n", six, IMGERR_OK, {1, 2, 3, 4, 5, 6}),
        Pnm("comment right after the max value", "P5 3 2 255#e\n", six, IMGERR_OK, {1, 2, 3, 4, 5, 6}),
        Pnm("one white-space byte ends the header", "P5 3 2 255\n\n", six, IMGERR_OK, {10, 1, 2, 3, 4, 5}),
        Pnm("unknown magic reads as a greymap", "P9 3 2 255\n", six, IMGERR_OK, {1, 2, 3, 4, 5, 6}),
        Pnm("max value 0", "P5 3 2 0\n", six, IMGERR_CORRUPT),
        Pnm("max value 256", "P5 3 2 256\n", six, IMGERR_CORRUPT),
        Pnm("max value 65535", "P5 3 2 65535\n", six, IMGERR_CORRUPT),
        Pnm("max value beyond 65535", "P5 3 2 99999999999\n", six, IMGERR_CORRUPT),
        Pnm("negative width", "P5 -3 2 255\n", six, IMGERR_CORRUPT),
        Pnm("two numbers only", "P5 3 2\n", {}, IMGERR_CORRUPT),
        Pnm("empty file", "", {}, IMGERR_CORRUPT),
        Pnm("raster cut short", "P5 3 2 255\n", {1, 2, 3, 4}, IMGERR_OK, {1, 2, 3, 4, 0, 0}),
        Pnm("huge size, no raster", "P5 100000 100000 255\n", {}, IMGERR_CORRUPT),
        Pnm("8000 × 8000 from six bytes", "P6 8000 8000 255\n", six, IMGERR_CORRUPT),
        Pnm("a side beyond any picture", "P6 2000000 2 255\n", {}, IMGERR_NO_MEMORY),
    };
    for (const BadInputCase& c : cases)
        Check(c);
}

// Headers that claim a picture far larger than their file could fill are refused before the
// picture is allocated, whatever the format.
TEST(ReaderBadInput, LyingSizesOfBmpTiffAndJpeg)
{
    ScratchFolder dir;
    // Builds a BMP file header (size 60, pixel data at offset 54) and a 40-byte info header
    // claiming 8000 × 8000 at 24 bits with one plane. Padded to 60 bytes, the file holds 6 bytes
    // of pixels against the 192,000,000 the header implies.
    Bytes bmp = {'B', 'M'};
    PutLe32(bmp, 60), PutLe32(bmp, 0), PutLe32(bmp, 54);
    PutLe32(bmp, 40), PutLe32(bmp, 8000), PutLe32(bmp, 8000);
    PutLe16(bmp, 1), PutLe16(bmp, 24);
    bmp.resize(60, 0);
    WriteBytes(dir.Path("lie.bmp"), bmp);
    // A 4 × 4 uncompressed TIFF has its width and length tags (256 and 257) rewritten to 8000 by
    // external tools; the test stops if any tool fails.
    ASSERT_TRUE(RunTool("convert -size 4x4 xc:red -depth 8 -compress none " + dir.Path("lie.tif") +
                        " && tiffset -s 256 8000 " + dir.Path("lie.tif") + " && tiffset -s 257 8000 " + dir.Path("lie.tif")));
    // The frame header of a small JPEG made to claim 16000 × 16000.
    ASSERT_TRUE(RunTool("convert -size 16x16 xc:red " + dir.Path("lie.jpg")));
    Bytes jpeg = ReadBytes(dir.Path("lie.jpg"));
    // Finds the baseline frame marker 0xFF 0xC0. The 2-byte length and 1-byte precision follow, so
    // the height sits at i+5..i+6 and the width at i+7..i+8, high byte first. Only the first
    // marker is changed, and the loop bound keeps i + 8 inside the file.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = jpeg[i + 7] = 16000 >> 8;
            jpeg[i + 6] = jpeg[i + 8] = 16000 & 0xFF;
            break;
        }
    WriteBytes(dir.Path("lie.jpg"), jpeg);
    for (const char* name : {"lie.bmp", "lie.tif", "lie.jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadThroughPipeline(dir.Path(name)).error, IMGERR_CORRUPT);
    }
}

TEST(ReaderBadInput, PixmapMaxValue255ShowsPureRed)
{
    ScratchFolder dir;
    const std::string header = "P6 1 1 255\n";
    Bytes b(header.begin(), header.end());
    b.insert(b.end(), {255, 0, 0});
    WriteBytes(dir.Path("r.ppm"), b);
    const LoadResult loaded = LoadThroughPipeline(dir.Path("r.ppm"));
    ASSERT_EQ(loaded.error, IMGERR_OK);
    // With max value 255 the samples are kept exactly as read, with no scaling.
    EXPECT_EQ(loaded.picture.rgb, (std::vector<uint8_t>{255, 0, 0}));
}

// ---- PhotoCD ---------------------------------------------------------------------------------

// A pac of `size` bytes whose first row pair holds Y = 100 with neutral chroma.
Bytes MakePcd(size_t size, int dataOffset, int width, bool topDown)
{
    Bytes b(size, 0);
    // Byte 72 carries the orientation the reader is to honour: 8 for top-down, 0 otherwise.
    b[72] = topDown ? 8 : 0;
    // Two rows of width bytes hold the luma value 100. Writes stop at the file's end, so a short
    // size leaves part of the pair unwritten instead of growing the file.
    for (int i = 0; i < width * 2 && size_t(dataOffset + i) < size; ++i)
        b[size_t(dataOffset + i)] = 100;
    // The chroma row follows the two luma rows: its first half holds one value and its second half
    // the other.
    for (int i = 0; i < width; ++i)
        if (size_t(dataOffset + 2 * width + i) < size)
            b[size_t(dataOffset + 2 * width + i)] = uint8_t(i < width / 2 ? 156 : 137);
    return b;
}

TEST(ReaderBadInput, PhotoCd)
{
    struct Case {
        const char* name;
        size_t size;
        int32_t error;
        int width, height;
        bool topDown;
    } cases[] = {
        {"too short for any base image", 100, IMGERR_CORRUPT, 0, 0, false},
        {"ends at the data offset", 0x30000, IMGERR_CORRUPT, 0, 0, false},
        {"exactly 98304 bytes: 384 × 256", 98304, IMGERR_OK, 384, 256, false},
        {"any other size: 768 × 512, cut short", 0x30000 + 768 * 3 * 2, IMGERR_OK, 768, 512, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        // The data offset depends on the file size: a 98304-byte file uses the smaller offset, and
        // every other size uses the larger one.
        const int offset = c.size == 98304 ? 0xB800 : 0x30000;
        // The failing cases have a zero width, which still builds 768-wide data.
        WriteBytes(dir.Path("p.pcd"), MakePcd(c.size, offset, c.width ? c.width : 768, c.topDown));
        const LoadResult loaded = LoadThroughPipeline(dir.Path("p.pcd"));
        ASSERT_EQ(loaded.error, c.error);
        if (c.error != IMGERR_OK)
            continue;
        ASSERT_EQ(loaded.picture.width, c.width);
        ASSERT_EQ(loaded.picture.height, c.height);
        // 1.407488 × 100 rounds to 141 with neutral chroma; the first pair lands at the top when
        // the pac says so, at the bottom otherwise; rows the file lacks stay black.
        const size_t rowBytes = size_t(c.width) * 3;
        // Bottom-up, the first pair fills the last two rows. For 384 × 256 that is rows 254 and
        // 255, starting at byte 1152 × 254 = 292,608.
        const size_t firstPair = c.topDown ? 0 : rowBytes * size_t(c.height - 2);
        EXPECT_EQ(loaded.picture.rgb[firstPair], 141);
        // Byte 5 of the second row is the blue of its pixel 1, so both rows of the pair and more
        // than one channel are checked.
        EXPECT_EQ(loaded.picture.rgb[firstPair + rowBytes + 5], 141);
        // This is the row at the opposite end of the picture from the pair.
        const size_t far = c.topDown ? rowBytes * size_t(c.height - 1) : 0;
        EXPECT_EQ(loaded.picture.rgb[far], 0);
    }
}

// ---- TIFF ------------------------------------------------------------------------------------

struct TiffSpec {
    // The defaults describe a 4 × 2 picture, 8-bit grey with black as zero (photometric 1),
    // uncompressed (1), in one chunky strip (planar 1).
    uint32_t width = 4, length = 2;
    int samples = 1, bits = 8;
    int photometric = 1;
    int compression = 1;
    int planar = 1;
    int64_t rowsPerStrip = -1;   // -1: no tag
    uint32_t xRes = 0, yRes = 0; // 0: no tag
    Bytes strip = {1, 2, 3, 4, 5, 6, 7, 8};
    int64_t stripBytes = -1;     // what StripByteCounts claims; -1: the strip's real size
    bool badIfdOffset = false;
};

// A little-endian TIFF with one strip and the tags a test asks for.
Bytes MakeTiff(const TiffSpec& s)
{
    // "II" marks little-endian and 42 is the TIFF magic number; the first directory starts right
    // after, at offset 8.
    Bytes b = {'I', 'I', 42, 0};
    PutLe32(b, 8);
    // Each directory entry is 12 bytes: tag, type, count and a 4-byte value field.
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    // Tags 256 to 284 are width, length, bits per sample, compression, photometric, strip offsets,
    // samples per pixel, strip byte counts and planar configuration. Type 3 is SHORT and type 4 is
    // LONG; the strip offset is patched in below.
    std::vector<Entry> entries = {
        {256, 4, 1, s.width}, {257, 4, 1, s.length}, {258, 3, 1, uint32_t(s.bits)},
        {259, 3, 1, uint32_t(s.compression)}, {262, 3, 1, uint32_t(s.photometric)}, {273, 4, 1, 0},
        {277, 3, 1, uint32_t(s.samples)}, {279, 4, 1, uint32_t(s.stripBytes < 0 ? s.strip.size() : s.stripBytes)},
        {284, 3, 1, uint32_t(s.planar)},
    };
    // Tag 278 is RowsPerStrip.
    if (s.rowsPerStrip >= 0)
        entries.push_back({278, 4, 1, uint32_t(s.rowsPerStrip)});
    // Tags 282 and 283 are the X and Y resolutions, RATIONALs (type 5) whose value fields hold
    // offsets patched below; the two are always added together.
    if (s.xRes)
        entries.push_back({282, 5, 1, 0}), entries.push_back({283, 5, 1, 0});
    // Directory entries must be in ascending tag order, so the optional tags are sorted into
    // place.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& c) { return a.tag < c.tag; });
    // The directory sits at offset 8, then come 16 bytes of rationals, then the strip. With the 9
    // default entries the directory takes 2 + 108 + 4 = 114 bytes, so the rationals start at 122
    // and the strip at 138.
    const uint32_t ifdSize = 2 + 12 * uint32_t(entries.size()) + 4;
    const uint32_t rationals = 8 + ifdSize;
    const uint32_t stripAt = rationals + 16;
    PutLe16(b, int(entries.size()));
    for (Entry e : entries) {
        if (e.tag == 273)
            e.value = stripAt;
        if (e.tag == 282 || e.tag == 283)
            e.value = rationals + (e.tag == 283 ? 8 : 0);
        PutLe16(b, e.tag);
        PutLe16(b, e.type);
        PutLe32(b, e.count);
        // A SHORT fills the first two bytes of the value field and is followed by two zero bytes.
        if (e.type == 3)
            PutLe16(b, int(e.value)), PutLe16(b, 0);
        else
            PutLe32(b, e.value);
    }
    // A next-directory offset of 0 ends the chain.
    PutLe32(b, 0);
    // The 16 rational bytes are always written, xRes/1 then yRes/1, matching the fixed gap that
    // stripAt leaves before the strip.
    PutLe32(b, s.xRes), PutLe32(b, 1), PutLe32(b, s.yRes), PutLe32(b, 1);
    b.insert(b.end(), s.strip.begin(), s.strip.end());
    // Overwrites the low three bytes of the directory offset, giving 0x00FFFFF0, far past the end
    // of any file built here.
    if (s.badIfdOffset)
        b[4] = 0xF0, b[5] = 0xFF, b[6] = 0xFF;
    return b;
}

BadInputCase Tiff(const char* name, std::function<void(TiffSpec&)> edit, int32_t error, std::vector<int> reds = {})
{
    return {name, "t.tif", [edit] { TiffSpec s; edit(s); return MakeTiff(s); }, error, reds};
}

TEST(ReaderBadInput, Tiff)
{
    // "White is zero" inverts each value as 255 − v, so 1 becomes 254. A 204 by 98 resolution
    // shows each of the two rows twice, turning 4 × 2 into 4 × 4. In the CMYK case the first pixel
    // is full cyan and the second full black, and both are expected to read with red 0.
    const BadInputCase cases[] = {
        Tiff("well formed", [](TiffSpec&) {}, IMGERR_OK, {1, 2, 3, 4, 5, 6, 7, 8}),
        {"not a TIFF", "t.tif", [] { return Bytes(64, 'x'); }, IMGERR_CORRUPT, {}},
        {"empty file", "t.tif", [] { return Bytes(); }, IMGERR_CORRUPT, {}},
        Tiff("directory offset past the end", [](TiffSpec& s) { s.badIfdOffset = true; }, IMGERR_CORRUPT),
        Tiff("strip shorter than its byte count", [](TiffSpec& s) { s.strip = {1, 2, 3}; s.stripBytes = 8; },
             IMGERR_CORRUPT),
        Tiff("absurd width from a few bytes", [](TiffSpec& s) { s.width = 0x7FFFFFFF; }, IMGERR_CORRUPT),
        Tiff("absurd size of both", [](TiffSpec& s) { s.width = 0xFFFFFFFF; s.length = 0xFFFFFFFF; }, IMGERR_CORRUPT),
        Tiff("LZW refused", [](TiffSpec& s) { s.compression = 5; }, IMGERR_LZW),
        Tiff("Deflate not configured", [](TiffSpec& s) { s.compression = 8; }, IMGERR_CORRUPT),
        Tiff("transparency mask", [](TiffSpec& s) { s.photometric = 4; s.bits = 1; }, IMGERR_COMPRESSION),
        Tiff("LogL", [](TiffSpec& s) { s.photometric = 32844; }, IMGERR_COMPRESSION),
        Tiff("separate planes", [](TiffSpec& s) { s.samples = 3; s.planar = 2; s.photometric = 2;
                s.strip = Bytes(24, 1); }, IMGERR_COMPRESSION),
        Tiff("RGBA refused as deeper than 24 bits", [](TiffSpec& s) { s.samples = 4; s.photometric = 2;
                s.strip = Bytes(32, 1); }, IMGERR_VERSION),
        Tiff("rows per strip 0 (libtiff refuses it)", [](TiffSpec& s) { s.rowsPerStrip = 0; }, IMGERR_CORRUPT),
        Tiff("rows per strip 2^32 − 1", [](TiffSpec& s) { s.rowsPerStrip = 0xFFFFFFFF; }, IMGERR_OK,
            {1, 2, 3, 4, 5, 6, 7, 8}),
        Tiff("white is zero", [](TiffSpec& s) { s.photometric = 0; }, IMGERR_OK,
            {254, 253, 252, 251, 250, 249, 248, 247}),
        Tiff("CMYK", [](TiffSpec& s) { s.photometric = 5; s.samples = 4; s.width = 2; s.length = 1;
                s.strip = {255, 0, 0, 0, 0, 0, 0, 255}; }, IMGERR_OK, {0, 0}),
        Tiff("fax stretch 204 × 98 doubles rows", [](TiffSpec& s) { s.xRes = 204; s.yRes = 98; }, IMGERR_OK,
            {1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8}),
        Tiff("absurd resolution ratio is no stretch", [](TiffSpec& s) { s.xRes = 4000000000u; s.yRes = 1; },
            IMGERR_OK, {1, 2, 3, 4, 5, 6, 7, 8}),
    };
    for (const BadInputCase& c : cases)
        Check(c);
}

TEST(ReaderBadInput, TiffRowWiderThanItsWidthIsCut)
{
    // 101 grey pixels a row: 101 bytes read, written into a 104-byte DIB row.
    ScratchFolder dir;
    TiffSpec s;
    s.width = 101;
    s.length = 3;
    s.strip.resize(303);
    // Each row holds 0 to 100, so any shift caused by row padding would break the pattern.
    for (size_t i = 0; i < s.strip.size(); ++i)
        s.strip[i] = uint8_t(i % 101);
    WriteBytes(dir.Path("w.tif"), MakeTiff(s));
    const LoadResult loaded = LoadThroughPipeline(dir.Path("w.tif"));
    ASSERT_EQ(loaded.error, IMGERR_OK);
    const std::vector<int> reds = Reds(loaded.picture);
    // Pixel i is column i % 101 of its row, and the strip held exactly that value there.
    for (size_t i = 0; i < reds.size(); ++i)
        ASSERT_EQ(reds[i], int(i % 101)) << i;
}

}  // namespace
