// Our MPEG audio decoder against the reference decoder on files made by independent encoders
// (lame, ffmpeg's mp2 and libmp3lame encoders): every version, layer, rate and stereo mode
// must meet the full-accuracy bounds before rounding to 16 bits.
#include <gtest/gtest.h>

#include <random>

#include "audio/mpeg/mpeg_frame_header.h"
#include "tests/audio/audio_test_support.h"

namespace {

struct EncodedCase {
    const char* name;
    const char* prepare;   // sox arguments turning the source into the encoder's input
    const char* encode;    // encoder command; IN and OUT are replaced by paths
    int channels;
    int sampleRate;
};

const EncodedCase kCases[] = {
    {"l3_mpeg1_44k_joint_128", "", "lame --quiet -b 128 IN OUT", 2, 44100},
    {"l3_mpeg1_48k_stereo_vbr", "-r 48000", "lame --quiet -m s -V 2 IN OUT", 2, 48000},
    {"l3_mpeg1_32k_mono_crc", "-r 32000 -c 1", "lame --quiet -p -b 64 IN OUT", 1, 32000},
    {"l3_mpeg1_44k_ffmpeg_lame", "", "ffmpeg -loglevel error -y -i IN -c:a libmp3lame -b:a 192k OUT", 2, 44100},
    {"l3_mpeg1_44k_free_format_400", "", "lame --quiet --freeformat -b 400 IN OUT", 2, 44100},
    {"l3_mpeg2_22k_joint", "-r 22050", "lame --quiet -b 64 IN OUT", 2, 22050},
    {"l3_mpeg2_22k_free_format_mono", "-r 22050 -c 1", "lame --quiet --freeformat -b 100 IN OUT", 1, 22050},
    {"l3_mpeg2_24k_mono", "-r 24000 -c 1", "lame --quiet --resample 24 -b 32 IN OUT", 1, 24000},
    {"l3_mpeg2_16k_stereo", "-r 16000", "lame --quiet -m s -b 48 IN OUT", 2, 16000},
    {"l3_mpeg25_11k_joint", "-r 11025", "lame --quiet -b 32 IN OUT", 2, 11025},
    {"l3_mpeg25_12k_mono", "-r 12000 -c 1", "lame --quiet -b 24 IN OUT", 1, 12000},
    {"l3_mpeg25_8k_mono", "-r 8000 -c 1", "lame --quiet -b 16 IN OUT", 1, 8000},
    {"l2_mpeg1_44k_192", "", "ffmpeg -loglevel error -y -i IN -c:a mp2 -b:a 192k OUT", 2, 44100},
    {"l2_mpeg1_48k_384", "-r 48000", "ffmpeg -loglevel error -y -i IN -c:a mp2 -b:a 384k OUT", 2, 48000},
    {"l2_mpeg1_44k_64_low_rate_table", "", "ffmpeg -loglevel error -y -i IN -c:a mp2 -b:a 64k OUT", 2, 44100},
    {"l2_mpeg1_32k_mono_48", "-r 32000 -c 1", "ffmpeg -loglevel error -y -i IN -c:a mp2 -b:a 48k OUT", 1, 32000},
    {"l2_mpeg2_22k_96", "-r 22050", "ffmpeg -loglevel error -y -i IN -c:a mp2 -b:a 96k OUT", 2, 22050},
    {"l2_mpeg2_22k_64", "-r 22050", "ffmpeg -loglevel error -y -i IN -c:a mp2 -b:a 64k OUT", 2, 22050},
    {"l2_mpeg2_16k_mono", "-r 16000 -c 1", "ffmpeg -loglevel error -y -i IN -c:a mp2 -b:a 32k OUT", 1, 16000},
};

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Same length as the reference, and within the full-accuracy bounds of it.
void ExpectFullAccuracy(const DecodedAudio& ours, const std::vector<float>& reference, const std::string& name)
{
    EXPECT_EQ(ours.samples.size(), reference.size()) << name;
    const Difference d = Compare(ours.samples, reference);
    EXPECT_LT(d.rms, kFullAccuracyRms) << name;
    EXPECT_LT(d.peak, kFullAccuracyPeak) << name;
}

class MpegAccuracy : public ::testing::TestWithParam<EncodedCase> {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new ScratchFolder;
        // Plucked strings over noise: transients make the encoders switch to short blocks.
        haveTools_ = HaveTool("sox") && HaveTool("lame") && HaveTool("ffmpeg") && HaveTool("mpg123") &&
                     RunCommand("sox -n -r 44100 -c 2 -b 16 '" + folder_->Path("source.wav") +
                                "' synth 1.5 pluck C3 pluck E4 pinknoise tremolo 3 vol 0.5");
    }
    static void TearDownTestSuite() { delete folder_; }

    static ScratchFolder* folder_;
    static bool haveTools_;
};

ScratchFolder* MpegAccuracy::folder_ = nullptr;
bool MpegAccuracy::haveTools_ = false;

TEST_P(MpegAccuracy, MatchesReferenceWithinFullAccuracy)
{
    if (!haveTools_)
        GTEST_SKIP() << "sox, lame, ffmpeg or mpg123 missing";
    const EncodedCase& c = GetParam();
    const std::string input = folder_->Path(std::string(c.name) + ".wav");
    const std::string encoded = folder_->Path(c.name) + (c.name[1] == '2' ? ".mp2" : ".mp3");
    ASSERT_TRUE(RunCommand("sox '" + folder_->Path("source.wav") + "' " + c.prepare + " '" + input + "'"));
    ASSERT_TRUE(RunCommand(Replace(Replace(c.encode, "IN", "'" + input + "'"), "OUT", "'" + encoded + "'")));

    const DecodedAudio ours = DecodeWithOurDecoder(ReadBytes(encoded));
    const std::vector<float> reference = DecodeWithReference(encoded);
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(ours.channels, c.channels);
    EXPECT_EQ(ours.sampleRate, c.sampleRate);
    EXPECT_EQ(ours.damaged, 0);
    EXPECT_GT(ours.samples.size(), size_t(c.sampleRate));
    ExpectFullAccuracy(ours, reference, c.name);
}

INSTANTIATE_TEST_SUITE_P(Encoders, MpegAccuracy, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No installed encoder writes intensity stereo, so the test turns it on in the joint-stereo
// frames of a lame file: the right channel's scale factors then act as intensity positions
// above its last non-zero line, in long blocks and in each window of short ones, with M/S still
// on below that line where lame chose it.
void SetIntensityBit(std::vector<uint8_t>& stream)
{
    size_t at = 0;
    MpegFrameHeader header;
    while (at + kMpegHeaderBytes <= stream.size() && ParseMpegFrameHeader(&stream[at], &header)) {
        if (header.mode == MODE_JOINT_STEREO)
            stream[at + 3] |= 0x10;
        at += size_t(header.frameBytes);
    }
    ASSERT_EQ(at, stream.size());
}

// The reference here is ffmpeg's decoder, which follows the format's intensity rules. mpg123
// does not: it applies the position of short band 11 to band 12 even in windows where the right
// channel carries lines in band 12, replacing them, and differs from both by up to 3e-3.
TEST(MpegIntensityStereo, ForcedIntensityMatchesIndependentDecoder)
{
    if (!HaveTool("sox") || !HaveTool("lame") || !HaveTool("ffmpeg"))
        GTEST_SKIP() << "sox, lame or ffmpeg missing";
    struct Case {
        const char* name;
        const char* synth;   // sox effects making the source
    };
    // Plucked strings give mostly long blocks; noise bursts give many short ones.
    const Case cases[] = {
        {"plucked_strings", "synth 1.5 pluck C3 pluck E4 pinknoise tremolo 3 vol 0.5"},
        {"noise_bursts", "synth 0.03 pinknoise synth 0.03 sine 300 pad 0 0.12 repeat 9 vol 0.7"},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        const std::string source = folder.Path(std::string(c.name) + ".wav");
        const std::string path = folder.Path(std::string(c.name) + ".mp3");
        ASSERT_TRUE(RunCommand("sox -R -n -r 44100 -c 2 -b 16 '" + source + "' " + c.synth));
        // -t: no tag frame, so ffmpeg trims nothing and its output lines up with ours.
        ASSERT_TRUE(RunCommand("lame --quiet -t -m j -b 128 '" + source + "' '" + path + "'"));
        std::vector<uint8_t> stream = ReadBytes(path);
        SetIntensityBit(stream);
        WriteBytes(path, stream);

        const DecodedAudio ours = DecodeWithOurDecoder(stream);
        const std::vector<float> reference = DecodeWithFfmpeg(path);
        ASSERT_FALSE(reference.empty()) << c.name;
        EXPECT_EQ(ours.damaged, 0) << c.name;
        ExpectFullAccuracy(ours, reference, c.name);
    }
}

// No installed encoder writes Layer I, so the test writes its own streams: frames with random
// allocations, scale factors and samples are valid Layer I, and the reference decoder must
// agree with ours on them.
class BitWriter {
public:
    void Put(uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            if (used_ % 8 == 0)
                bytes_.push_back(0);
            bytes_.back() |= uint8_t(((value >> i) & 1) << (7 - used_ % 8));
            ++used_;
        }
    }
    void PadTo(size_t bytes) { bytes_.resize(bytes, 0); used_ = bytes * 8; }
    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    size_t used_ = 0;
};

struct Layer1Case {
    const char* name;
    bool lowSamplingFrequency;   // MPEG-2 at 24 kHz, else MPEG-1 at 48 kHz
    int mode;
    int modeExtension;
    bool freeFormat;             // bitrate index 0, the same frame length
};

// 48 kHz at 384 kbit/s and 24 kHz at 192 kbit/s both make 384-byte frames without padding.
std::vector<uint8_t> MakeLayer1Stream(const Layer1Case& c, int frames, std::mt19937& random)
{
    std::vector<uint8_t> stream;
    const int channels = c.mode == 3 ? 1 : 2;
    const int bound = c.mode == 1 ? 4 * (c.modeExtension + 1) : 32;
    for (int f = 0; f < frames; ++f) {
        BitWriter w;
        w.Put(0xFFF, 12);
        w.Put(c.lowSamplingFrequency ? 0 : 1, 1);   // ID
        w.Put(3, 2);                                  // Layer I
        w.Put(1, 1);                                  // no CRC
        w.Put(c.freeFormat ? 0 : 12, 4);              // 192 kbit/s (MPEG-2) / 384 kbit/s (MPEG-1)
        w.Put(1, 2);                                  // 48 kHz / 24 kHz
        w.Put(0, 2);
        w.Put(uint32_t(c.mode), 2);
        w.Put(uint32_t(c.modeExtension), 2);
        w.Put(0, 4);
        // Keep to the frame's 2400 bits of samples: a few bits in the low subbands only.
        int allocation[2][32] = {};
        for (int sb = 0; sb < 32; ++sb)
            for (int ch = 0; ch < channels; ++ch) {
                if (sb >= bound && ch == 1) {
                    allocation[1][sb] = allocation[0][sb];
                    continue;
                }
                allocation[ch][sb] = sb < 12 ? int(random() % 7) : 0;
                w.Put(uint32_t(allocation[ch][sb]), 4);
            }
        for (int sb = 0; sb < 32; ++sb)
            for (int ch = 0; ch < channels; ++ch)
                if (allocation[ch][sb])
                    w.Put(8 + random() % 40, 6);
        for (int s = 0; s < 12; ++s)
            for (int sb = 0; sb < 32; ++sb)
                for (int ch = 0; ch < channels; ++ch) {
                    if (!allocation[ch][sb] || (sb >= bound && ch == 1))
                        continue;
                    const int bits = allocation[ch][sb] + 1;
                    w.Put(random() % ((1u << bits) - 1), bits);   // all ones is not a valid code
                }
        w.PadTo(384);
        stream.insert(stream.end(), w.Bytes().begin(), w.Bytes().end());
    }
    return stream;
}

TEST(MpegLayer1Accuracy, GeneratedStreamsMatchReference)
{
    if (!HaveTool("mpg123"))
        GTEST_SKIP() << "mpg123 missing";
    const Layer1Case cases[] = {
        {"mpeg1_stereo", false, 0, 0, false},
        {"mpeg1_joint_bound8", false, 1, 1, false},
        {"mpeg1_mono", false, 3, 0, false},
        {"mpeg2_joint_bound16", true, 1, 3, false},
        {"mpeg1_free_format", false, 0, 0, true},
    };
    ScratchFolder folder;
    std::mt19937 random(7);
    for (const Layer1Case& c : cases) {
        const std::string path = folder.Path(std::string(c.name) + ".mp1");
        WriteBytes(path, MakeLayer1Stream(c, 40, random));
        const DecodedAudio ours = DecodeWithOurDecoder(ReadBytes(path));
        const std::vector<float> reference = DecodeWithReference(path);
        ASSERT_FALSE(reference.empty()) << c.name;
        EXPECT_EQ(ours.frames, 40) << c.name;
        ExpectFullAccuracy(ours, reference, c.name);
    }
}

}  // namespace
