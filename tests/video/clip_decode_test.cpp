// Every codec of the frame decoder against ffmpeg's own decode of the same clip, frame by
// frame, in both output layouts: exact where the decode is lossless and the conversions are
// the program's own; within a stated PSNR where a colour converter of another design is
// involved (Motion JPEG's, Sorenson's chroma resampling) or the format's rule differs from
// ffmpeg's (Apple Video's mixed colours round differently).
#include "tests/video/clip_fixture.h"
#include "video/clip_reader.h"
#include "video/pixel_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

using namespace clip_fixture;

namespace {

enum class Reference {
    Rgb24Exact,     // ffmpeg's rgb24 equals ours after the 5-6-5 or 24-bit rule
    Rgb555Exact,    // ffmpeg's rgb555 equals ours after the 5-5-5 to 5-6-5 rule
    Rgb555Near,     // as above, each channel within one 5-bit step
    Bgr24Psnr,      // ffmpeg's bgr24 within min_psnr
    YuvExact,       // the plain YUV rule applied to ffmpeg's yuv420p equals ours
    YuvPsnr,        // as above, within min_psnr
};

struct ClipCase {
    const char* file;
    int width;
    int height;
    const char* encode;
    Reference reference;
    double min_psnr;
};

std::vector<uint8_t> DecodeAll(const std::string& path, bool bgr24, std::vector<std::vector<uint8_t>>& frames)
{
    ClipReader reader;
    EXPECT_EQ(reader.Open(path), CLIP_OK);
    std::vector<uint8_t> buffer(reader.FrameBytes(bgr24), 0);
    for (uint32_t i = 0; i < reader.Description().FrameCount(); ++i) {
        EXPECT_TRUE(reader.DecodeFrame(i, buffer.data(), bgr24)) << path << " frame " << i;
        frames.push_back(buffer);
    }
    return buffer;
}

std::vector<uint8_t> To565(const std::vector<uint8_t>& bgr_bottom_up, int width, int height)
{
    std::vector<uint8_t> words(size_t(width) * height * 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &bgr_bottom_up[(size_t(height - 1 - y) * width + x) * 3];
            const uint16_t w = Rgb565(p[2], p[1], p[0]);
            words[(size_t(y) * width + x) * 2] = uint8_t(w);
            words[(size_t(y) * width + x) * 2 + 1] = uint8_t(w >> 8);
        }
    return words;
}

// ffmpeg's frame as the expected still (bottom row first, blue-green-red).
std::vector<uint8_t> ExpectedStill(const ClipCase& c, const std::vector<uint8_t>& ref)
{
    const int w = c.width, h = c.height;
    switch (c.reference) {
    case Reference::Rgb24Exact: return FlipRows(ref, w, h, true);
    case Reference::Bgr24Psnr: return FlipRows(ref, w, h, false);
    case Reference::Rgb555Exact:
    case Reference::Rgb555Near: {
        std::vector<uint8_t> top_first(size_t(w) * h * 3);
        for (size_t i = 0; i < size_t(w) * h; ++i)
            Rgb565ToBgr(Rgb555To565(uint16_t(ref[2 * i] | ref[2 * i + 1] << 8)), &top_first[3 * i]);
        return FlipRows(top_first, w, h, false);
    }
    case Reference::YuvExact:
    case Reference::YuvPsnr: {
        std::vector<uint8_t> bgr;
        ReferenceYuvToBgr(ref, w, h, bgr);
        return FlipRows(bgr, w, h, false);
    }
    }
    return {};
}

size_t ReferenceFrameBytes(const ClipCase& c)
{
    const size_t pixels = size_t(c.width) * c.height;
    switch (c.reference) {
    case Reference::Rgb555Exact:
    case Reference::Rgb555Near: return pixels * 2;
    case Reference::YuvExact:
    case Reference::YuvPsnr: return pixels + 2 * size_t((c.width + 1) / 2) * ((c.height + 1) / 2);
    default: return pixels * 3;
    }
}

const char* ReferenceFormat(Reference r)
{
    switch (r) {
    case Reference::Rgb24Exact: return "rgb24";
    case Reference::Rgb555Exact:
    case Reference::Rgb555Near: return "rgb555le";
    case Reference::Bgr24Psnr: return "bgr24";
    default: return "yuv420p";
    }
}

int MaxChannelDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

void ExpectMatch(const ClipCase& c, const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual,
                 const std::string& what)
{
    switch (c.reference) {
    case Reference::Rgb24Exact:
    case Reference::Rgb555Exact:
    case Reference::YuvExact: EXPECT_TRUE(expected == actual) << what; break;
    case Reference::Rgb555Near: EXPECT_LE(MaxChannelDifference(expected, actual), 8) << what; break;
    default: EXPECT_GE(Psnr(expected, actual), c.min_psnr) << what; break;
    }
}

class ClipDecodeTest : public testing::TestWithParam<ClipCase> {};

TEST_P(ClipDecodeTest, FramesMatchFfmpegInBothLayouts)
{
    const ClipCase& c = GetParam();
    const std::string path = MakeClip(c.file, c.width, c.height, 4, c.encode);
    ASSERT_FALSE(path.empty()) << "ffmpeg could not make " << c.file;

    const auto reference = ReferenceFrames(path, ReferenceFormat(c.reference), ReferenceFrameBytes(c));
    std::vector<std::vector<uint8_t>> stills, playback;
    DecodeAll(path, true, stills);
    DecodeAll(path, false, playback);
    ASSERT_EQ(stills.size(), reference.size());
    ASSERT_EQ(playback.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i) {
        const auto expected = ExpectedStill(c, reference[i]);
        const std::string what = std::string(c.file) + " frame " + std::to_string(i);
        ExpectMatch(c, expected, stills[i], what + " (24-bit)");
        // The playback layout must carry the same colours through the 5-6-5 rule.
        const auto expected565 = To565(expected, c.width, c.height);
        if (c.reference == Reference::Rgb24Exact || c.reference == Reference::Rgb555Exact ||
            c.reference == Reference::YuvExact)
            EXPECT_TRUE(expected565 == playback[i]) << what << " (16-bit)";
        else
            EXPECT_GE(Psnr(expected565, playback[i]), c.min_psnr - 6) << what << " (16-bit)";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, ClipDecodeTest,
    testing::Values(
        ClipCase{"cinepak.avi", 64, 48, "-c:v cinepak", Reference::Rgb24Exact, 0},
        ClipCase{"cinepak.mov", 96, 64, "-c:v cinepak", Reference::Rgb24Exact, 0},
        ClipCase{"msvideo1.avi", 64, 48, "-c:v msvideo1 -vtag CRAM", Reference::Rgb555Exact, 0},
        // ffmpeg's muxer declares Apple Video as 24 bits deep; its data are 15-bit whatever it says.
        ClipCase{"rpza.mov", 64, 48, "-c:v rpza", Reference::Rgb555Near, 0},
        ClipCase{"rpza_qcif.mov", 176, 144, "-c:v rpza", Reference::Rgb555Near, 0},
        ClipCase{"rpza_qvga.mov", 320, 240, "-c:v rpza", Reference::Rgb555Near, 0},
        ClipCase{"qtrle.mov", 64, 48, "-c:v qtrle", Reference::Rgb24Exact, 0},
        ClipCase{"raw24.avi", 60, 44, "-c:v rawvideo -pix_fmt bgr24", Reference::Rgb24Exact, 0},
        ClipCase{"raw8.avi", 60, 44, "-c:v rawvideo -pix_fmt pal8", Reference::Rgb24Exact, 0},
        ClipCase{"raw32.mov", 64, 48, "-c:v rawvideo -pix_fmt argb", Reference::Rgb24Exact, 0},
        ClipCase{"mjpeg.avi", 64, 48, "-c:v mjpeg -q:v 3", Reference::Bgr24Psnr, 35},
        ClipCase{"mjpeg.mov", 64, 48, "-c:v mjpeg -q:v 3", Reference::Bgr24Psnr, 35},
        // A width the scaler's blocks of pixels do not divide.
        ClipCase{"mjpeg_narrow.avi", 38, 30, "-c:v mjpeg -q:v 3", Reference::Bgr24Psnr, 35},
        ClipCase{"mpeg4.avi", 64, 48, "-c:v mpeg4 -vtag MP4V", Reference::YuvExact, 0},
        ClipCase{"mpeg4.mov", 64, 48, "-c:v mpeg4 -bsf:v dump_extra", Reference::YuvExact, 0},
        ClipCase{"h263.avi", 176, 144, "-c:v h263", Reference::YuvExact, 0},
        ClipCase{"h263.mov", 176, 144, "-c:v h263", Reference::YuvExact, 0},
        ClipCase{"svq1.mov", 64, 48, "-c:v svq1", Reference::YuvPsnr, 30}),
    [](const testing::TestParamInfo<ClipCase>& info) {
        std::string name = info.param.file;
        for (char& ch : name)
            if (ch == '.')
                ch = '_';
        return name;
    });

// Cinepak spends at least a byte on every 4 x 4 block of a key frame. A clip that declares a
// frame far larger than any of its frames could paint is refused when it opens, before a work
// picture of that size is allocated and cleared; the same clip at its own size opens.
struct DeclaredSize {
    const char* file;
    const char* tag;  // the declared width lies `offset` bytes after it
    size_t offset;
    bool big_endian;
};

std::string WithDeclaredSize(const std::string& path, const DeclaredSize& c, uint32_t width, uint32_t height)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    const auto tag = std::search(bytes.begin(), bytes.end(), c.tag, c.tag + 4);
    if (tag == bytes.end()) return {};
    const size_t at = size_t(tag - bytes.begin()) + c.offset;
    const size_t field = c.big_endian ? 2 : 4;
    for (size_t i = 0; i < field; ++i) {
        const int shift = int(8 * (c.big_endian ? field - 1 - i : i));
        bytes[at + i] = char(width >> shift);
        bytes[at + field + i] = char(height >> shift);
    }
    const std::string changed = path + ".huge" + (c.big_endian ? ".mov" : ".avi");
    std::ofstream(changed, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return changed;
}

TEST(ClipOpenTest, CinepakSizeItsFramesCannotPaintIsRefused)
{
    for (const DeclaredSize& c : {DeclaredSize{"cinepak_size.avi", "strf", 12, false},
                                  DeclaredSize{"cinepak_size.mov", "cvid", 28, true}}) {
        const std::string path = MakeClip(c.file, 64, 48, 3, "-c:v cinepak");
        ASSERT_FALSE(path.empty());
        ClipReader reader;
        EXPECT_EQ(reader.Open(path), CLIP_OK) << c.file;
        EXPECT_EQ(reader.Description().width, 64) << c.file;

        const std::string huge = WithDeclaredSize(path, c, 20000, 12000);
        ASSERT_FALSE(huge.empty()) << c.file;
        EXPECT_EQ(reader.Open(huge), CLIP_CANNOT_READ) << c.file;
    }
}

}  // namespace
