// The frame decoder's codec table, conversions and refusals of bad frames. Every buffer gets
// guard bytes after the frame so a write past it shows.
#include "tests/video/clip_fixture.h"
#include "video/clip_reader.h"
#include "video/codec_code.h"
#include "video/frame_decoder.h"
#include "video/pixel_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using Bytes = std::vector<uint8_t>;
// Fill value of the guard bytes placed after each output frame; a decoder that writes past its
// frame changes at least one of them.
constexpr uint8_t kGuard = 0xEE;
constexpr size_t kGuardBytes = 64;

// Reinterprets a C string as codec code bytes without copying, so a four-character literal,
// including "\0\0\0\0", supplies the code bytes as written.
const uint8_t* Code(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

// An output buffer of `size` frame bytes set to `fill`, followed by kGuardBytes guard bytes.
// Decoders get `data.data()`, GuardIntact checks only the tail, and Frame copies only the frame
// part for comparison.
struct GuardedFrame {
    GuardedFrame(size_t bytes, uint8_t fill) : data(bytes + kGuardBytes, kGuard), size(bytes)
    {
        std::fill(data.begin(), data.begin() + long(bytes), fill);
    }
    bool GuardIntact() const { return std::all_of(data.begin() + long(size), data.end(), [](uint8_t b) { return b == kGuard; }); }
    Bytes Frame() const { return Bytes(data.begin(), data.begin() + long(size)); }
    Bytes data;
    size_t size;
};

TEST(PixelRulesTest, ConversionsFollowTheFixedRules)
{
    // Each channel keeps its top bits: 0x08 >> 3 = 1 in red's bits 11 to 15, 0x04 >> 2 = 1 in
    // green's bits 5 to 10, and 0x08 >> 3 = 1 in blue's low bits, giving 0x0800 + 0x0020 + 0x0001
    // = 0x0821.
    EXPECT_EQ(Rgb565(0xFF, 0xFF, 0xFF), 0xFFFF);
    EXPECT_EQ(Rgb565(0x08, 0x04, 0x08), 0x0821);
    EXPECT_EQ(Palette32To565(0x00FF0000), 0xF800);  // red is the third byte
    // Red 0x1F moves to 0xF800 and green 0x1F to 0x07C0, with blue 0x1F unchanged: 0xFFDF.
    EXPECT_EQ(Rgb555To565(0x7FFF), 0xFFDF);         // green's new low bit stays 0
    uint8_t bgr[3];
    Rgb565ToBgr(0xFFFF, bgr);
    EXPECT_EQ(bgr[0], 0xF8);  // no replication into the low bits
    EXPECT_EQ(bgr[1], 0xFC);
    EXPECT_EQ(bgr[2], 0xF8);
    Bytes rows = {1, 1, 2, 2, 3, 3};
    // Three rows of two bytes each are reversed end for end, bytes within a row kept in order.
    ReverseRows(rows.data(), 2, 3);
    EXPECT_EQ(rows, (Bytes{3, 3, 2, 2, 1, 1}));
}

TEST(FrameDecoderTest, CodesAreUpperCasedAndOnlyTheTableDecodes)
{
    FrameDecoder decoder;
    int w = 64, h = 48;
    // `w` and `h` are passed by reference because Prepare may write back a changed size.
    ASSERT_TRUE(decoder.Prepare(Code("mp4v"), w, h, 24, nullptr, nullptr));
    EXPECT_EQ(decoder.ActiveCode(), CODE_MP4V);
    ASSERT_TRUE(decoder.Prepare(Code("jpeg"), w, h, 24, nullptr, nullptr));
    EXPECT_EQ(decoder.ActiveCode(), CODE_MJPG);  // both JPEG codes are handled as one
    // The codes today's encoders write for the same codecs.
    for (const char* alias : {"XVID", "xvid", "DIVX", "DX50", "FMP4"}) {
        ASSERT_TRUE(decoder.Prepare(Code(alias), w, h, 24, nullptr, nullptr)) << alias;
        EXPECT_EQ(decoder.ActiveCode(), CODE_MP4V) << alias;
    }
    for (const char* alias : {"MSVC", "wham", "CRAM"}) {
        ASSERT_TRUE(decoder.Prepare(Code(alias), w, h, 8, nullptr, nullptr)) << alias;
        EXPECT_EQ(decoder.ActiveCode(), CODE_MS_VIDEO1) << alias;
    }
    // An unknown code still prepares, but Decode then refuses any frame; the output is sized for 2
    // bytes a pixel.
    ASSERT_TRUE(decoder.Prepare(Code("ABCD"), w, h, 24, nullptr, nullptr));
    GuardedFrame out(size_t(w) * h * 2, 0);
    const Bytes frame(100, 0);
    EXPECT_FALSE(decoder.Decode(frame.data(), frame.size(), out.data.data(), false));
}

TEST(FrameDecoderTest, CodecsLibraryLowersTheSize)
{
    FrameDecoder decoder;
    // Prepare lowers the size in place: 176 x 144 stays as it is and 178 x 145 comes back as 176 x
    // 144.
    for (auto [in_w, in_h, out_w, out_h] : {std::tuple{176, 144, 176, 144}, std::tuple{178, 145, 176, 144}}) {
        int w = in_w, h = in_h;
        ASSERT_TRUE(decoder.Prepare(Code("H263"), w, h, 24, nullptr, nullptr));
        EXPECT_EQ(w, out_w);
        EXPECT_EQ(h, out_h);
    }
    // A size lowered to nothing is no picture: the clip cannot be read.
    for (auto [in_w, in_h] : {std::pair{3, 144}, std::pair{176, 1}}) {
        int w = in_w, h = in_h;
        EXPECT_FALSE(decoder.Prepare(Code("H263"), w, h, 24, nullptr, nullptr)) << in_w << " x " << in_h;
    }
}

TEST(FrameDecoderTest, ImpossibleSizesAreRefused)
{
    FrameDecoder decoder;
    // A zero width, a negative height and 32768 x 32768 (2^30 pixels) are all refused at Prepare.
    for (auto [w0, h0] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{1 << 15, 1 << 15}}) {
        int w = w0, h = h0;
        EXPECT_FALSE(decoder.Prepare(Code("CVID"), w, h, 24, nullptr, nullptr));
    }
}

// Apple Video's colours are 15-bit whatever the container says; its own encoder declares 16
// bits and ffmpeg's 24.
TEST(FrameDecoderTest, ApplesVideoFromSixteenOrTwentyFourBitSources)
{
    FrameDecoder decoder;
    int w = 4, h = 4;
    const Bytes frame = {0xE1, 0, 0, 7, 0xA0, 0x7C, 0x00};  // one block filled red
    // Prepare accepts every depth, but only a declared 16 or 24 bits lets the frame decode; 8 and
    // 32 fail at Decode. The 32-byte output holds 4 x 4 pixels of 2 bytes.
    for (int depth : {8, 16, 24, 32}) {
        ASSERT_TRUE(decoder.Prepare(Code("rpza"), w, h, depth, nullptr, nullptr));
        GuardedFrame out(32, 0);
        EXPECT_EQ(decoder.Decode(frame.data(), frame.size(), out.data.data(), false), depth == 16 || depth == 24)
            << depth;
    }
}

TEST(FrameDecoderTest, EightBitFramesGetAPaletteBuiltFromTheClipsColours)
{
    uint32_t palette[256] = {};
    palette[1] = 0x00FF0000;  // red
    palette[2] = 0x000000FF;  // blue
    // Two rows of 2 pixels, each padded to 4 bytes, bottom row first.
    const Bytes frame = {1, 1, 0, 0, 2, 2, 0, 0};
    FrameDecoder decoder;
    int w = 2, h = 2;
    // Four zero bytes as the code select uncompressed frames, read through the 8-bit palette given
    // here.
    ASSERT_TRUE(decoder.Prepare(Code("\0\0\0\0"), w, h, 8, palette, nullptr));
    GuardedFrame words(8, 0);
    ASSERT_TRUE(decoder.Decode(frame.data(), frame.size(), words.data.data(), false));
    const uint16_t* p = reinterpret_cast<const uint16_t*>(words.data.data());
    // The 16-bit output is top row first, so p[0] is the first pixel of the input's second row
    // (palette 2, blue) and p[2] the first pixel of its first row (palette 1, red).
    EXPECT_EQ(p[0], 0x001F);  // the top row is the bitmap's last: blue
    EXPECT_EQ(p[2], 0xF800);
    GuardedFrame bgr(12, 0);
    ASSERT_TRUE(decoder.Decode(frame.data(), frame.size(), bgr.data.data(), true));
    // The 24-bit output keeps the input's row order: its first six bytes are red in BGR order,
    // from the input's first row.
    EXPECT_EQ(bgr.Frame(), (Bytes{0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0}));
    // Seven bytes where two padded rows need eight; the decode fails and, as checked below,
    // neither buffer's guard is touched.
    EXPECT_FALSE(decoder.Decode(frame.data(), frame.size() - 1, bgr.data.data(), true));  // short frame
    EXPECT_TRUE(words.GuardIntact() && bgr.GuardIntact());
}

// Frames that would make the decoders write outside the frame or read past their input.
struct BadFrame {
    const char* name;
    const char* code;
    int depth;
    int width, height;
    Bytes frame;
};

// Frame header whose tenth byte is the strip count, followed by `strips` copies of one 12-byte
// strip; the count must fit in that single byte.
Bytes CinepakWithStrips(int strips)
{
    Bytes f = {0, 0, 0, 10, 0, 8, 0, 8, 0, uint8_t(strips)};
    for (int i = 0; i < strips; ++i) {
        const Bytes strip = {0x10, 0, 0, 12, 0, 0, 0, 0, 0, 4, 0, 8};
        f.insert(f.end(), strip.begin(), strip.end());
    }
    return f;
}

// A strip reaching far beyond an 8 x 8 frame, whose v1 vectors all point at entry 0.
Bytes CinepakStripBeyondFrame()
{
    // One strip whose vector chunk is zero-padded to 0x104 bytes.
    Bytes f = {0, 0, 0, 0, 0, 8, 0, 8, 0, 1};
    Bytes vectors = {0x32, 0, 0x01, 0x04};
    vectors.resize(0x104, 0);
    Bytes strip = {0x10, 0, 0x01, 0x10, 0, 1, 0, 0, 0x01, 0, 0x01, 0};
    strip.insert(strip.end(), vectors.begin(), vectors.end());
    f.insert(f.end(), strip.begin(), strip.end());
    return f;
}

// Each case pairs a code and declared depth with a frame size and a payload that is damaged, cut
// off or, for the last three, of a depth or code the decoder cannot use.
std::vector<BadFrame> BadFrames()
{
    return {
        {"cinepak_too_many_strips", "cvid", 24, 8, 8, CinepakWithStrips(32)},
        {"cinepak_strip_beyond_frame", "cvid", 24, 8, 8, CinepakStripBeyondFrame()},
        {"cinepak_truncated_strip", "cvid", 24, 8, 8, Bytes{0, 0, 0, 10, 0, 8, 0, 8, 0, 1, 0x10, 0}},
        {"rpza_run_past_frame", "rpza", 16, 8, 4, Bytes{0xE1, 0, 0, 7, 0xBF, 0x7C, 0x00}},
        {"rpza_skip_past_frame", "rpza", 16, 8, 4, Bytes{0xE1, 0, 0, 5, 0x9F}},
        {"rpza_cut_sixteen_colours", "rpza", 16, 4, 4, Bytes{0xE1, 0, 0, 8, 0x12, 0x34, 0x12, 0x34}},
        {"rle_run_past_row", "rle ", 24, 4, 2, Bytes{0, 0, 0, 16, 0, 0, 1, 0xFB, 1, 2, 3, 0xFF, 0, 0, 0, 0}},
        {"rle_lines_past_frame", "rle ", 24, 4, 2, Bytes{0, 0, 0, 16, 0, 8, 0, 1, 0, 0, 0, 5, 0, 0, 1, 0xFF}},
        {"rle_literal_cut_off", "rle ", 24, 4, 2, Bytes{0, 0, 0, 12, 0, 0, 1, 4, 1, 2, 3, 4}},
        {"msvideo1_cut_in_block", "cram", 16, 8, 8, Bytes{0x00, 0x00, 0x10}},
        {"uncompressed_of_no_depth", "\0\0\0\0", 0, 4, 2, Bytes(64, 1)},
        {"uncompressed_of_one_bit", "\0\0\0\0", 1, 4, 2, Bytes(64, 1)},
        {"raw_of_24_bits", "RAW ", 24, 4, 2, Bytes(64, 1)},
    };
}

TEST(FrameDecoderTest, BadFramesAreRefusedWithoutWritingOutsideTheFrame)
{
    // Each case runs with a fresh decoder for both 16-bit and 24-bit output, the work frame sized
    // from the size Prepare returned and the output from OutputBytes.
    for (const BadFrame& bad : BadFrames()) {
        for (bool bgr24 : {false, true}) {
            FrameDecoder decoder;
            int w = bad.width, h = bad.height;
            ASSERT_TRUE(decoder.Prepare(Code(bad.code), w, h, bad.depth, nullptr, nullptr)) << bad.name;
            ASSERT_TRUE(decoder.AllocateWorkFrame(size_t(w) * h));
            GuardedFrame out(decoder.OutputBytes(bgr24), 0x33);
            const bool decoded = decoder.Decode(bad.frame.data(), bad.frame.size(), out.data.data(), bgr24);
            // The guard must survive every case; only cinepak_strip_beyond_frame may still report
            // success, since for it only staying inside the frame is required.
            EXPECT_TRUE(out.GuardIntact()) << bad.name;
            if (std::string(bad.name) != "cinepak_strip_beyond_frame") {
                EXPECT_FALSE(decoded) << bad.name << (bgr24 ? " 24-bit" : " 16-bit");
            }
        }
    }
}

TEST(FrameDecoderTest, CinepakFrameWithTooManyStripsLeavesThePreviousPicture)
{
    FrameDecoder decoder;
    int w = 8, h = 8;
    ASSERT_TRUE(decoder.Prepare(Code("CVID"), w, h, 24, nullptr, nullptr));
    ASSERT_TRUE(decoder.AllocateWorkFrame(64));
    // 8 x 8 pixels at 2 bytes each, all set to 0x42 so any write to the picture shows.
    GuardedFrame out(64 * 2, 0x42);
    const Bytes frame = CinepakWithStrips(32);
    EXPECT_FALSE(decoder.Decode(frame.data(), frame.size(), out.data.data(), false));
    // The refused 32-strip frame leaves all 128 bytes as they were, while 31 strips are accepted.
    EXPECT_EQ(out.Frame(), Bytes(128, 0x42));
    const Bytes allowed = CinepakWithStrips(31);
    EXPECT_TRUE(decoder.Decode(allowed.data(), allowed.size(), out.data.data(), false));
}

// One strip over an 8 x 8 frame: a key frame painting all four blocks from v1 entry 0 of the
// given luma, or (luma < 0) a frame whose selective vectors keep every block.
Bytes CinepakEightByEight(int luma)
{
    Bytes chunks;
    if (luma >= 0) {
        const uint8_t y = uint8_t(luma);
        chunks = {0x22, 0, 0, 10, y, y, y, y, 10, 0xEC, 0x32, 0, 0, 8, 0, 0, 0, 0};
    } else {
        chunks = {0x31, 0, 0, 8, 0, 0, 0, 0};
    }
    // The strip's length byte counts its 12 header bytes plus the chunks, so chunks stay under 244
    // bytes to fit one byte.
    Bytes f = {0, 0, 0, 0, 0, 8, 0, 8, 0, 1, 0x10, 0, 0, uint8_t(12 + chunks.size()), 0, 0, 0, 0, 0, 8, 0, 8};
    f.insert(f.end(), chunks.begin(), chunks.end());
    return f;
}

// Playback paints Cinepak blocks straight into the buffer that showed the previous frame;
// a frame going into another buffer, or after a still, must still bring the whole picture.
TEST(FrameDecoderTest, CinepakFrameIntoAnotherBufferBringsTheWholePicture)
{
    FrameDecoder decoder;
    int w = 8, h = 8;
    ASSERT_TRUE(decoder.Prepare(Code("CVID"), w, h, 24, nullptr, nullptr));
    ASSERT_TRUE(decoder.AllocateWorkFrame(64));
    const Bytes bright = CinepakEightByEight(200), dark = CinepakEightByEight(40), keep = CinepakEightByEight(-1);
    GuardedFrame first(128, 0x33), second(128, 0x33), still(192, 0x33);
    // The key frame and then the keep-every-block frame go into `first`, which therefore holds the
    // bright picture.
    ASSERT_TRUE(decoder.Decode(bright.data(), bright.size(), first.data.data(), false));
    ASSERT_TRUE(decoder.Decode(keep.data(), keep.size(), first.data.data(), false));
    const Bytes bright565 = first.Frame();
    EXPECT_NE(bright565, Bytes(128, 0x33));
    // `second` never held a picture, yet the keep frame must produce the bright picture there in
    // full.
    ASSERT_TRUE(decoder.Decode(keep.data(), keep.size(), second.data.data(), false));
    EXPECT_EQ(second.Frame(), bright565);
    // A dark key frame decoded into a 24-bit still (8 x 8 x 3 = 192 bytes) becomes the picture
    // later keep frames continue from.
    ASSERT_TRUE(decoder.Decode(dark.data(), dark.size(), still.data.data(), true));
    ASSERT_TRUE(decoder.Decode(keep.data(), keep.size(), second.data.data(), false));
    EXPECT_NE(second.Frame(), bright565);
    // The dark key frame in `first` must match what the keep frame gave `second` after the still.
    ASSERT_TRUE(decoder.Decode(dark.data(), dark.size(), first.data.data(), false));
    EXPECT_EQ(first.Frame(), second.Frame());
    EXPECT_TRUE(first.GuardIntact() && second.GuardIntact() && still.GuardIntact());
}

TEST(FrameDecoderTest, MotionJpegOfAnotherSizeIsRefused)
{
    const std::string path = clip_fixture::MakeClip("mjpeg_size.avi", 64, 48, 1, "-c:v mjpeg");
    ClipReader reader;
    ASSERT_EQ(reader.Open(path), CLIP_OK);
    std::vector<uint8_t> still;
    // Rendering the still at the clip's own 64 x 48 succeeds, so the refusals below come from the
    // smaller prepared size.
    ASSERT_TRUE(reader.RenderStill(still));
    for (auto [w0, h0] : {std::pair{64, 40}, std::pair{48, 48}}) {
        FrameDecoder decoder;
        int w = w0, h = h0;
        ASSERT_TRUE(decoder.Prepare(Code("MJPG"), w, h, 24, nullptr, nullptr));
        // Decoding the clip's own frame into a buffer made for a smaller clip.
        const VideoFrameEntry& entry = reader.Description().frames[0];
        ClipStream stream;
        ASSERT_TRUE(stream.OpenFile(path));
        Bytes frame(entry.size);
        // The frame's compressed bytes are read straight from the file at the offset and size the
        // reader's index gives.
        ASSERT_TRUE(stream.ReadAt(entry.offset, frame.data(), frame.size()));
        GuardedFrame out(decoder.OutputBytes(true), 0);
        EXPECT_FALSE(decoder.Decode(frame.data(), frame.size(), out.data.data(), true));
        EXPECT_TRUE(out.GuardIntact());
    }
}

TEST(ClipReaderTest, StillIsTheFirstFrameBottomRowFirst)
{
    const std::string path = clip_fixture::MakeClip("still.avi", 32, 16, 2, "-c:v rawvideo -pix_fmt bgr24");
    ClipReader reader;
    ASSERT_EQ(reader.Open(path), CLIP_OK);
    std::vector<uint8_t> still;
    ASSERT_TRUE(reader.RenderStill(still));
    // ffmpeg's own bgr24 decode gives 32 x 16 x 3 bytes a frame, top row first; flipped without a
    // colour swap it must match the still byte for byte.
    const auto reference = clip_fixture::ReferenceFrames(path, "bgr24", 32 * 16 * 3);
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(still, clip_fixture::FlipRows(reference[0], 32, 16, false));
}

TEST(ClipReaderTest, QuickTimeClipDescribesItsTrack)
{
    const std::string path = clip_fixture::MakeClip("describe.mov", 64, 48, 5, "-c:v qtrle -r 15");
    ClipReader reader;
    ASSERT_EQ(reader.Open(path), CLIP_OK);
    const ClipDescription& clip = reader.Description();
    EXPECT_EQ(clip.FrameCount(), 5u);
    EXPECT_EQ(clip.width, 64);
    EXPECT_EQ(clip.height, 48);
    // The four code bytes are compared as written, trailing space included.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(clip.code), 4), "rle ");
    EXPECT_NEAR(clip.FrameRate(), 15.0, 0.01);
    // Frame 2 at 15 frames a second starts at 2/15 s = 133333.3 microseconds, kept as 133333.
    EXPECT_EQ(clip.frames[2].time_us, 133333);
}

// Counts in the sample tables that the file cannot hold are refused at once, before the container
// library would spend minutes reading two billion entries.
TEST(ClipReaderTest, QuickTimeTablesThatClaimMoreThanTheFileHoldsAreRefused)
{
    const std::string path = clip_fixture::MakeClip("tables.mov", 32, 16, 4, "-c:v rpza");
    std::ifstream in(path, std::ios::binary);
    const Bytes good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char* atom;
        size_t field;  // offset of the 32-bit field after the atom's type
        uint32_t value;
    };
    const Case cases[] = {
        {"stsz", 8, 0x7FFFFFFF},  // the count of a table of sizes
        {"stco", 4, 0x40000000},
        {"stsc", 4, 0x10000000},
        {"stts", 4, 0x10000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atom);
        Bytes lying = good;
        // Takes the first place the atom's four type bytes occur in the file; the field offset is
        // counted from there.
        const auto at = std::search(lying.begin(), lying.end(), c.atom, c.atom + 4);
        ASSERT_NE(at, lying.end());
        // The 4 skips the type bytes; stsz has version, flags and a common sample size before its
        // count, the other tables only version and flags.
        const size_t field = size_t(at - lying.begin()) + 4 + c.field;
        // Writes the value big-endian, as QuickTime stores its integers.
        for (int i = 0; i < 4; ++i) lying[field + size_t(i)] = uint8_t(c.value >> (24 - 8 * i));
        // Every case overwrites the same file, each built from the untouched clip.
        const std::string lie = (clip_fixture::ScratchFolder() / "lying.mov").string();
        std::ofstream(lie, std::ios::binary).write(reinterpret_cast<const char*>(lying.data()), std::streamsize(lying.size()));
        ClipReader reader;
        EXPECT_EQ(reader.Open(lie), CLIP_CANNOT_READ);
    }
    // One size for every sample: the file must hold them all.
    Bytes constant = good;
    const size_t stsz = size_t(std::search(constant.begin(), constant.end(), "stsz", "stsz" + 4) - constant.begin());
    // A common sample size of 256 bytes, set in the field before the count, with a count of
    // 0x7FFFFFFF, claims far more sample data than the file holds.
    for (int i = 0; i < 4; ++i) constant[stsz + 8 + size_t(i)] = uint8_t(0x100 >> (24 - 8 * i));
    for (int i = 0; i < 4; ++i) constant[stsz + 12 + size_t(i)] = uint8_t(0x7FFFFFFF >> (24 - 8 * i));
    const std::string lie = (clip_fixture::ScratchFolder() / "constant.mov").string();
    std::ofstream(lie, std::ios::binary).write(reinterpret_cast<const char*>(constant.data()), std::streamsize(constant.size()));
    ClipReader reader;
    EXPECT_EQ(reader.Open(lie), CLIP_CANNOT_READ);
}

TEST(ClipReaderTest, MissingOrForeignFilesFailToOpen)
{
    const auto folder = clip_fixture::ScratchFolder();
    // An eight-byte RIFF header with nothing after it, and a text file with a movie's extension;
    // with a name that does not exist, all three must fail to open.
    std::ofstream(folder / "short.avi", std::ios::binary) << "RIFF1234";
    std::ofstream(folder / "text.mov", std::ios::binary) << "not a movie at all";
    for (const char* name : {"short.avi", "text.mov", "absent.avi"}) {
        ClipReader reader;
        EXPECT_EQ(reader.Open((folder / name).string()), CLIP_CANNOT_READ) << name;
    }
}

}  // namespace
