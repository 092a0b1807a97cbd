// The QuickTime reader's own atom index: sound tracks of each kind decode to what ffmpeg
// decodes, the index is the same whether the movie atom comes first or last, frame times
// follow the time-to-sample table, and damaged movies are refused or cut short, never read
// outside their atoms.
#include "tests/video/clip_fixture.h"
#include "video/clip_reader.h"
#include "video/clip_sound_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using clip_fixture::ScratchFolder;

// A clip with a test pattern and a rising tone, made by ffmpeg; `options` choose the codecs.
std::string MakeSoundClip(const std::string& name, const std::string& options, int seconds = 2)
{
    const std::string path = (ScratchFolder() / name).string();
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=32x24:rate=10 -f lavfi -i "
                                "\"aevalsrc=sin(2*PI*(300+200*t)*t)|0.5*sin(2*PI*700*t):s=22050\" -t " +
                                std::to_string(seconds) + " -c:v qtrle " + options + " '" + path + "'";
    return std::system(command.c_str()) == 0 ? path : std::string();
}

// ffmpeg's decode of the sound track as 16-bit mono.
std::vector<int16_t> FfmpegMono(const std::string& path)
{
    const std::string raw = path + ".raw";
    const std::string command = "ffmpeg -nostdin -v error -y -i '" + path + "' -f s16le -ac 1 '" + raw + "'";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

struct SoundCase {
    const char* name;
    const char* options;
    int tolerance;  // ffmpeg's mix of two channels into one rounds its own way
};

class QuickTimeSoundTest : public testing::TestWithParam<SoundCase> {};

TEST_P(QuickTimeSoundTest, TrackDecodesAsFfmpegDecodesIt)
{
    const SoundCase& c = GetParam();
    const std::string path = MakeSoundClip(std::string(c.name) + ".mov", c.options);
    ASSERT_FALSE(path.empty());
    const std::vector<int16_t> expected = FfmpegMono(path);
    ASSERT_GT(expected.size(), 22050u);

    ClipReader reader;
    ASSERT_EQ(reader.Open(path), CLIP_OK);
    std::unique_ptr<ClipSoundTrack> track = OpenSoundTrack(reader, path);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->Format().nChannels, 1);
    EXPECT_EQ(track->Format().wBitsPerSample, 16);
    EXPECT_EQ(track->Format().nSamplesPerSec, 22050u);
    // Read in pieces that straddle chunks and decoding runs, as the sound queue does.
    std::vector<int16_t> got(expected.size());
    const size_t piece = 2205;
    for (size_t at = 0; at < got.size(); at += piece) {
        const size_t count = std::min(piece, got.size() - at);
        ASSERT_TRUE(track->Read(int64_t(at) * 2, reinterpret_cast<uint8_t*>(&got[at]), count * 2));
    }
    int worst = 0;
    for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(int(got[i]) - int(expected[i])));
    EXPECT_LE(worst, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Kinds, QuickTimeSoundTest,
                         testing::Values(SoundCase{"ima4_mono", "-c:a adpcm_ima_qt -ac 1", 0},
                                         SoundCase{"ima4_stereo", "-c:a adpcm_ima_qt -ac 2", 1},
                                         SoundCase{"twos16_stereo", "-c:a pcm_s16be -ac 2", 1},
                                         SoundCase{"sowt16_mono", "-c:a pcm_s16le -ac 1", 0},
                                         SoundCase{"twos8_mono", "-c:a pcm_s8 -ac 1", 0},
                                         SoundCase{"raw8_mono", "-c:a pcm_u8 -ac 1", 0}),
                         [](const testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

// The same clip with its movie atom first (ready for streaming) and last gives the same index.
TEST(QuickTimeIndexTest, MovieAtomFirstOrLastIndexesTheSame)
{
    const std::string last = MakeSoundClip("last.mov", "-c:a pcm_s16be");
    const std::string first = MakeSoundClip("first.mov", "-c:a pcm_s16be -movflags +faststart");
    ASSERT_FALSE(last.empty());
    ASSERT_FALSE(first.empty());
    ClipReader a, b;
    ASSERT_EQ(a.Open(last), CLIP_OK);
    ASSERT_EQ(b.Open(first), CLIP_OK);
    const ClipDescription &x = a.Description(), &y = b.Description();
    ASSERT_EQ(x.FrameCount(), 20u);
    ASSERT_EQ(y.FrameCount(), 20u);
    for (uint32_t f = 0; f < x.FrameCount(); ++f) {
        EXPECT_EQ(x.frames[f].size, y.frames[f].size);
        EXPECT_EQ(x.frames[f].time_us, y.frames[f].time_us);
        EXPECT_EQ(x.frames[f].time_us, int64_t(f) * 100000);
        std::vector<uint8_t> one(a.FrameBytes(true)), two(b.FrameBytes(true));
        ASSERT_TRUE(a.DecodeFrame(f, one.data(), true));
        ASSERT_TRUE(b.DecodeFrame(f, two.data(), true));
        EXPECT_EQ(one, two) << "frame " << f;
    }
}

// A variable frame rate: each frame's time is the sum of the durations before it, as ffprobe
// reads them.
TEST(QuickTimeIndexTest, FrameTimesFollowTheTimeToSampleTable)
{
    const std::string path = (ScratchFolder() / "vfr.mov").string();
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=32x24:rate=10 -frames:v 6 "
                                "-vf \"setpts='if(lt(N,3),N*0.1,0.3+(N-3)*0.25)/TB'\" -fps_mode passthrough "
                                "-video_track_timescale 1000 -c:v qtrle '" + path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<int64_t> expected;
    FILE* probe = popen(("ffprobe -v error -select_streams v -show_entries packet=pts -of csv=p=0 '" + path + "'").c_str(), "r");
    ASSERT_TRUE(probe);
    for (long long ms; std::fscanf(probe, "%lld", &ms) == 1;) expected.push_back(ms * 1000);
    pclose(probe);
    ASSERT_EQ(expected.size(), 6u);
    ASSERT_NE(expected[4] - expected[3], expected[1] - expected[0]) << "the clip should not be at a constant rate";
    ClipReader reader;
    ASSERT_EQ(reader.Open(path), CLIP_OK);
    ASSERT_EQ(reader.Description().FrameCount(), expected.size());
    for (size_t f = 0; f < expected.size(); ++f) EXPECT_EQ(reader.Description().frames[f].time_us, expected[f]);
}

// A clip cut in the middle keeps the frames that lie whole in what is left; a movie atom whose
// table claims more entries than it holds is refused.
TEST(QuickTimeIndexTest, CutAndLyingMoviesAreCutShortOrRefused)
{
    const std::string whole = MakeSoundClip("whole.mov", "-c:a pcm_s16be -movflags +faststart");
    ASSERT_FALSE(whole.empty());
    std::ifstream in(whole, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});

    const std::string cut = (ScratchFolder() / "cut.mov").string();
    std::ofstream(cut, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 2));
    ClipReader reader;
    ASSERT_EQ(reader.Open(cut), CLIP_OK);
    EXPECT_GT(reader.Description().FrameCount(), 0u);
    EXPECT_LT(reader.Description().FrameCount(), 20u);
    for (const VideoFrameEntry& f : reader.Description().frames)
        EXPECT_LE(f.offset + f.size, int64_t(bytes.size() / 2));

    // The sample-size table's count, raised far beyond what its atom holds.
    const std::string lying = (ScratchFolder() / "lying.mov").string();
    std::vector<char> changed = bytes;
    const auto stsz = std::search(changed.begin(), changed.end(), "stsz", "stsz" + 4);
    ASSERT_NE(stsz, changed.end());
    const size_t count = size_t(stsz - changed.begin()) + 12;
    changed[count] = 0x7F;
    std::ofstream(lying, std::ios::binary).write(changed.data(), std::streamsize(changed.size()));
    EXPECT_EQ(reader.Open(lying), CLIP_CANNOT_READ);
}

}  // namespace
