// Clips of the outside players open as their first frame, which agrees with ffmpeg's decode;
// files they cannot play, and a player that is missing, fail the load cleanly.
#include "imaging/frame_source.h"
#include "tests/imaging/image_test_support.h"
#include "video/media_readers.h"
#include "video/codecs_dat_scrambling.h"
#include "video/mp4_frame_source.h"
#include "video/mp4_library.h"
#include "video/mpeg_frame_source.h"
#include "video/position_slider.h"
#include "platform/window/window.h"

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

// A 0.2 s MPEG-4 clip of one of ffmpeg's test sources at a given size, "testsrc=size=39x31".
bool MakeShortMpeg4Clip(const std::filesystem::path& path, const std::string& source)
{
    return Shell("ffmpeg -nostdin -v error -y -f lavfi -i " + source + ":rate=25:duration=0.2 -c:v mpeg4 '" +
                 path.string() + "'");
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

// Stepping through an MP4 clip: its index counts the frames, and a frame asked for out of order
// is the one decoding in order reaches.
TEST_F(OutsideClips, Mp4ClipsCountTheirFramesAndStepToAnyOfThem)
{
    for (const char* encode : {"-c:v mpeg4 -q:v 3", "-c:v libx264 -preset fast -pix_fmt yuv420p"}) {
        const auto clip = folder_ / "clip.mp4";
        ASSERT_TRUE(MakeClip(clip, encode));
        EXPECT_EQ(CountMp4Frames(clip.string()), 30) << encode;
        Mp4Library mp4(Mp4LibraryPath());
        ASSERT_EQ(mp4.Open(clip.string()), Mp4Library::OPENED);
        std::vector<std::vector<uint16_t>> inOrder(30, std::vector<uint16_t>(size_t(kWidth) * kHeight));
        for (int32_t number = 1; number <= 30; ++number) ASSERT_GE(mp4.Decode(number, inOrder[number - 1].data()), 1);
        std::vector<uint16_t> frame(size_t(kWidth) * kHeight);
        for (const int32_t number : {18, 3, 30, 1}) {
            ASSERT_GE(mp4.Decode(number, frame.data()), 1) << encode << " frame " << number;
            EXPECT_EQ(frame, inOrder[number - 1]) << encode << " frame " << number;
        }
    }
    WriteBytes(folder_ / "garbage.mp4", std::vector<uint8_t>(4096, 0x5A));
    EXPECT_EQ(CountMp4Frames(folder_.Path("garbage.mp4")), 0);
    EXPECT_EQ(CountMp4Frames(folder_.Path("missing.mp4")), 0);
}

// An odd width (ffmpeg's first test source keeps it): the converter writes pixels in pairs, yet
// the frame goes into the caller's buffer of exactly its size and not a word past it.
TEST_F(OutsideClips, Mp4LibraryWritesNothingPastTheFrameOfAnOddWidth)
{
    const auto clip = folder_ / "odd.mp4";
    ASSERT_TRUE(MakeShortMpeg4Clip(clip, "testsrc=size=39x31"));
    Mp4Library mp4(Mp4LibraryPath());
    ASSERT_EQ(mp4.Open(clip.string()), Mp4Library::OPENED);
    ASSERT_EQ(mp4.Width(), 39);
    const size_t pixels = size_t(mp4.Width()) * size_t(mp4.Height());
    constexpr uint16_t kGuard = 0xDEAD;
    std::vector<uint16_t> frame(pixels + 64, kGuard);
    ASSERT_GE(mp4.Decode(1, frame.data()), 1);
    EXPECT_EQ(std::count(frame.begin() + std::ptrdiff_t(pixels), frame.end(), kGuard), 64);
}

// A 5-6-5 frame as RGB, each channel widened to 8 bits.
RgbPicture PictureOf565(const std::vector<uint16_t>& frame, int width, int height)
{
    RgbPicture picture{width, height, {}};
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        const uint16_t p = frame[i];
        picture.rgb.push_back(uint8_t((p >> 11) * 255 / 31));
        picture.rgb.push_back(uint8_t(((p >> 5) & 63) * 255 / 63));
        picture.rgb.push_back(uint8_t((p & 31) * 255 / 31));
    }
    return picture;
}

// The scaler works in whole blocks of pixels: with the rows packed tightly, a width like this one
// once came out with pixels in the wrong places.
TEST_F(OutsideClips, Mp4LibraryDecodesANarrowFrameAsFfmpegDoes)
{
    const auto clip = folder_ / "narrow.mp4";
    ASSERT_TRUE(MakeShortMpeg4Clip(clip, "testsrc2=size=38x30"));
    Mp4Library mp4(Mp4LibraryPath());
    ASSERT_EQ(mp4.Open(clip.string()), Mp4Library::OPENED);
    ASSERT_EQ(mp4.Width(), 38);
    std::vector<uint16_t> frame(size_t(mp4.Width()) * size_t(mp4.Height()));
    ASSERT_GE(mp4.Decode(1, frame.data()), 1);
    EXPECT_GT(Psnr(PictureOf565(frame, mp4.Width(), mp4.Height()), FfmpegFirstFrame(clip, folder_)), 30.0);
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

namespace {

// What the engine's frame callback received.
std::vector<int32_t> g_delivered;
void RecordFrame(const uint16_t*, int32_t index, int32_t) { g_delivered.push_back(index); }

// Runs the engine until `frames` more frames were delivered, waiting for its window between
// runs as the player does; answers the frame indexes its window reported, in order.
std::vector<int32_t> PlayEngine(MpegEngine& engine, size_t frames, int32_t& frameCount)
{
    std::vector<int32_t> shown;
    const size_t wanted = g_delivered.size() + frames;
    for (int runs = 0; g_delivered.size() < wanted && runs < 1000; ++runs) {
        MSG message{};
        while (PeekMessage(&message, engine.Window(), 0, 0, PM_REMOVE)) {
            if (message.message == MPEG_FRAME_COUNT_MESSAGE) frameCount = int32_t(message.lParam);
            if (message.message == MPEG_FRAME_SHOWN_MESSAGE) shown.push_back(int32_t(message.lParam));
            DispatchMessage(&message);
        }
        if (engine.Run(RecordFrame) < 0) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    MSG message{};
    while (PeekMessage(&message, engine.Window(), MPEG_FRAME_SHOWN_MESSAGE, MPEG_FRAME_SHOWN_MESSAGE, PM_REMOVE))
        shown.push_back(int32_t(message.lParam));
    return shown;
}

// The engine plays on its own clock through its window: it announces the frame count when
// playback starts, delivers the frames in order, reports each on its window, seeks, and loops.
TEST_F(OutsideClips, MpegEnginePlaysAndReportsThroughItsWindow)
{
    const auto clip = folder_ / "clip.mpg";
    ASSERT_TRUE(MakeClip(clip, "-c:v mpeg1video -q:v 3 -f mpeg"));
    MpegEngine engine(InstalledMpegEngine());
    ASSERT_EQ(engine.Load(MpegEngine::PLAYBACK), MpegEngine::LOADED);
    ASSERT_NE(engine.Window(), nullptr);
    int width = 0, height = 0;
    ASSERT_TRUE(UnpackMpegSize(engine.Open(clip.string().c_str(), nullptr), width, height));
    g_delivered.clear();
    engine.Pause(false);
    int32_t frameCount = 0;
    EXPECT_EQ(PlayEngine(engine, 5, frameCount), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(frameCount, 30);
    EXPECT_EQ(g_delivered, (std::vector<int32_t>{0, 1, 2, 3, 4}));

    // Paused, nothing is delivered; a seek is delivered first once it plays on.
    engine.Pause(true);
    EXPECT_EQ(engine.Run(RecordFrame), 1);
    engine.Seek(27);
    engine.Pause(false);
    g_delivered.clear();
    // Past the last frame the clip starts over.
    EXPECT_EQ(PlayEngine(engine, 5, frameCount), (std::vector<int32_t>{27, 28, 29, 0, 1}));
    EXPECT_EQ(g_delivered, (std::vector<int32_t>{27, 28, 29, 0, 1}));
    engine.Unload();
}

TEST(PositionSliderScale, LongClipsMoveSeveralFramesAPosition)
{
    const struct {
        int32_t frames, most, positions, step;
    } cases[] = {{1200, 500, 500, 2}, {500, 500, 500, 1}, {501, 500, 500, 1}, {1499, 500, 500, 2},
                 {40, 500, 40, 1},    {5000, 0, 5000, 1}, {0, 500, 1, 1}};
    for (const auto& c : cases) {
        const SliderScale scale = ScaleSlider(c.frames, c.most);
        EXPECT_EQ(scale.positions, c.positions) << c.frames;
        EXPECT_EQ(scale.step, c.step) << c.frames;
    }
}

}  // namespace
