// Clips of the outside players open as their first frame, which agrees with ffmpeg's decode;
// files they cannot play, and a player that is missing, fail the load cleanly.
#include "imaging/frame_source.h"
#include "tests/imaging/image_test_support.h"
#include "video/media_readers.h"
#include "video/codecs_dat_scrambling.h"
#include "video/mp4_library.h"
#include "video/mpeg_frame_source.h"

#include "platform/system/wide_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>

namespace {

struct ClipCase {
    const char* name;
    const char* file;
    const char* encode;  // ffmpeg's options for the video
};

const ClipCase kClips[] = {
    {"Mpeg4Mp4", "clip.mp4", "-c:v mpeg4 -q:v 3"},
    {"H264Mp4", "clip.mp4", "-c:v libx264 -preset fast -pix_fmt yuv420p"},
    {"Mpeg4M4v", "clip.m4v", "-c:v mpeg4 -q:v 3"},
    {"Mpeg1Program", "clip.mpg", "-c:v mpeg1video -q:v 3 -f mpeg"},
    {"Mpeg2Program", "clip.mpg", "-c:v mpeg2video -q:v 3 -f vob"},
    {"Mpeg1Elementary", "clip.mpeg", "-c:v mpeg1video -q:v 3 -f mpeg1video"},
    {"Mpeg2Elementary", "clip.mpg", "-c:v mpeg2video -q:v 3 -f mpeg2video"},
};

void PrintTo(const ClipCase& c, std::ostream* out) { *out << c.name; }

constexpr int kWidth = 176;
constexpr int kHeight = 144;

bool MakeClip(const std::filesystem::path& path, const std::string& encode, const std::string& extra = "")
{
    return Shell("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=176x144:rate=25:duration=1.2 " + extra + " " +
                 encode + " '" + path.string() + "'");
}

// ffmpeg's first frame of the clip as RGB, top row first.
RgbPicture FfmpegFirstFrame(const std::filesystem::path& clip, const TempFolder& folder)
{
    const std::string ppm = folder.Path("first.ppm");
    if (!Shell("ffmpeg -nostdin -v error -y -i '" + clip.string() + "' -frames:v 1 '" + ppm + "'")) return {};
    return ReadPpm(ppm);
}

double Psnr(const RgbPicture& a, const RgbPicture& b)
{
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0;
    double error = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) error += std::pow(double(a.rgb[i]) - double(b.rgb[i]), 2);
    return error == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(a.rgb.size()) / error);
}

class OutsideClips : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterMediaReaders(); }
    TempFolder folder_;
};

class OutsideClipKinds : public OutsideClips, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(OutsideClipKinds, OpensAsItsFirstFrameAsFfmpegDecodesIt)
{
    const ClipCase& c = GetParam();
    const auto clip = folder_ / c.file;
    ASSERT_TRUE(MakeClip(clip, c.encode));
    LoadResult result;
    LoadFile(result, clip);
    ASSERT_EQ(result.error, IMGERR_OK);
    const DibImage& image = result.loaded.image;
    ASSERT_NE(image.frameSource, nullptr);
    EXPECT_EQ(image.frameSource->frameCount, 2);
    const RgbPicture shown = PictureOf(image);
    ASSERT_EQ(shown.width, kWidth);
    ASSERT_EQ(shown.height, kHeight);
    // The still keeps 5-6-5 bits a pixel, so it cannot match exactly.
    EXPECT_GT(Psnr(shown, FfmpegFirstFrame(clip, folder_)), 30.0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutsideClipKinds, ::testing::ValuesIn(kClips),
                         [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

TEST_F(OutsideClips, FilesThePlayersCannotShowFailTheLoad)
{
    const auto soundOnly = folder_ / "sound.mp4";
    ASSERT_TRUE(Shell("ffmpeg -nostdin -v error -y -f lavfi -i sine=duration=1 -c:a aac '" + soundOnly.string() + "'"));
    const auto whole = folder_ / "whole.mp4";
    ASSERT_TRUE(MakeClip(whole, "-c:v mpeg4"));
    std::vector<uint8_t> bytes = ReadBytes(whole);
    bytes.resize(bytes.size() / 2);
    const auto truncated = folder_ / "truncated.mp4";
    WriteBytes(truncated, bytes);
    const auto garbage = folder_ / "garbage.mp4";
    WriteBytes(garbage, std::vector<uint8_t>(4096, 0x5A));
    const auto mpegHeader = folder_ / "header.mpg";
    const auto mpeg = folder_ / "whole.mpg";
    ASSERT_TRUE(MakeClip(mpeg, "-c:v mpeg1video -f mpeg"));
    bytes = ReadBytes(mpeg);
    bytes.resize(64);
    WriteBytes(mpegHeader, bytes);
    const auto soundOnlyMpeg = folder_ / "sound.mpg";
    ASSERT_TRUE(Shell("ffmpeg -nostdin -v error -y -f lavfi -i sine=duration=1 -c:a mp2 -f mpeg '" +
                      soundOnlyMpeg.string() + "'"));
    for (const auto& file : {soundOnly, truncated, garbage, mpegHeader, soundOnlyMpeg}) {
        LoadResult result;
        LoadFile(result, file);
        EXPECT_NE(result.error, IMGERR_OK) << file;
        EXPECT_EQ(result.loaded.image.frameSource, nullptr) << file;
    }
}

TEST_F(OutsideClips, Mp4LibraryMissingFromTheProgramFolderIsReported)
{
    const auto clip = folder_ / "clip.mp4";
    ASSERT_TRUE(MakeClip(clip, "-c:v mpeg4"));
    Mp4Library missing(u"\\Program Files\\Nimbalo\\no-such-mp4.dll");
    EXPECT_EQ(missing.Open(clip.string()), Mp4Library::NO_LIBRARY);
    Mp4Library present(Mp4LibraryPath());
    ASSERT_EQ(present.Open(clip.string()), Mp4Library::OPENED);
    EXPECT_EQ(present.Width(), kWidth);
    EXPECT_EQ(present.Height(), kHeight);
}

TEST_F(OutsideClips, Mp4LibraryCountsFramesFromOneAndAnswersTheEndOfTheClip)
{
    const auto clip = folder_ / "clip.mp4";
    ASSERT_TRUE(MakeClip(clip, "-c:v libx264 -preset fast -pix_fmt yuv420p"));
    Mp4Library mp4(Mp4LibraryPath());
    ASSERT_EQ(mp4.Open(clip.string()), Mp4Library::OPENED);
    std::vector<uint16_t> frame(size_t(kWidth) * kHeight);
    int32_t number = 1, lastTime = -1;
    for (int32_t answer; (answer = mp4.Decode(number, frame.data())) != MP4_END_OF_CLIP; ++number) {
        ASSERT_GE(answer, 1) << "frame " << number;
        EXPECT_GT(answer - 1, lastTime) << "frame " << number;
        lastTime = answer - 1;
        ASSERT_LT(number, 100);
    }
    EXPECT_EQ(number - 1, 30);  // 1.2 seconds at 25 frames a second
    EXPECT_EQ(lastTime, 29 * 1000 / 25);
    // Looping starts the count again.
    EXPECT_EQ(mp4.Decode(1, frame.data()), 1);
}

// codecs.dat as the build made it, copied where a test may damage it.
std::vector<uint8_t> InstalledCodecsDat()
{
    return ReadBytes(std::filesystem::path(NIMBALO_BIN_DIR) / "codecs.dat");
}

TEST_F(OutsideClips, CodecsDatUnscramblesToTheEngineTheBuildRecorded)
{
    std::vector<uint8_t> bytes(3 * kScrambleReach);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + (i >> 5));
    std::vector<uint8_t> scrambled = bytes;
    ScrambleCodecsDat(scrambled);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + kScrambleStart, scrambled.begin()));
    EXPECT_NE(scrambled, bytes);
    UnscrambleCodecsDat(scrambled);
    EXPECT_EQ(scrambled, bytes);

    MpegEngine installed(InstalledMpegEngine());
    EXPECT_EQ(installed.Load(MpegEngine::STILLS), MpegEngine::LOADED);
}

TEST_F(OutsideClips, DamagedReplacedOrMissingCodecsDatLoadsNothing)
{
    const MpegEngineSource installed = InstalledMpegEngine();
    std::vector<uint8_t> damaged = InstalledCodecsDat();
    ASSERT_GT(damaged.size(), 10000u);
    damaged[damaged.size() / 2] ^= 0x01;
    WriteBytes(folder_ / "damaged.dat", damaged);
    // Another library, scrambled as the build does: it unscrambles, but to the wrong bytes.
    std::vector<uint8_t> replaced = ReadBytes(std::filesystem::path(NIMBALO_BIN_DIR) / "libmp4.so");
    ScrambleCodecsDat(replaced);
    WriteBytes(folder_ / "replaced.dat", replaced);
    const std::pair<const char*, MpegEngine::Loading> cases[] = {
        {"damaged.dat", MpegEngine::DAMAGED},
        {"replaced.dat", MpegEngine::DAMAGED},
        {"missing.dat", MpegEngine::NO_DATA_FILE},
    };
    for (const auto& [file, expected] : cases) {
        MpegEngine engine(MpegEngineSource{Utf8ToWide(folder_.Path(file)), installed.digest});
        EXPECT_EQ(engine.Load(MpegEngine::STILLS), expected) << file;
        EXPECT_FALSE(engine.IsLoaded()) << file;
    }
}

TEST_F(OutsideClips, MpegStillsStepThroughTheClip)
{
    const auto clip = folder_ / "clip.mpg";
    ASSERT_TRUE(MakeClip(clip, "-c:v mpeg1video -q:v 3 -f mpeg"));
    const MpegEngineSource engine = InstalledMpegEngine();
    std::vector<uint16_t> first, tenth, again;
    int width = 0, height = 0;
    int32_t frames = 0;
    ASSERT_EQ(ReadMpegStill(engine, clip.string(), 0, first, width, height, frames), MpegEngine::LOADED);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_EQ(frames, 30);
    ASSERT_EQ(ReadMpegStill(engine, clip.string(), 10, tenth, width, height, frames), MpegEngine::LOADED);
    EXPECT_NE(first, tenth);
    ASSERT_EQ(ReadMpegStill(engine, clip.string(), 0, again, width, height, frames), MpegEngine::LOADED);
    EXPECT_EQ(first, again);
    EXPECT_EQ(ReadMpegStill(engine, clip.string(), 500, again, width, height, frames), MpegEngine::NOT_LOADABLE);
}

}  // namespace
