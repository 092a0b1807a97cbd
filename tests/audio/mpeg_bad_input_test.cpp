// Damaged and hostile input to the decoder: it skips, resynchronises or ends, and never
// crashes, hangs or reads outside its buffers (the sanitiser runs of the fuzz target check
// the last part; these check the behaviour).
#include <gtest/gtest.h>

#include <random>

#include "audio/mpeg/mpeg_frame_header.h"
#include "tests/audio/audio_test_support.h"

namespace {

class MpegBadInput : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new ScratchFolder;
        const std::string wav = folder_->Path("tone.wav");
        const std::string mp3 = folder_->Path("tone.mp3");
        if (RunCommand("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth 1 pluck C4 pinknoise vol 0.5") &&
            RunCommand("lame --quiet -b 128 '" + wav + "' '" + mp3 + "'"))
            good_ = new std::vector<uint8_t>(ReadBytes(mp3));
    }
    static void TearDownTestSuite()
    {
        delete good_;
        delete folder_;
    }
    void SetUp() override
    {
        if (!good_ || good_->empty())
            GTEST_SKIP() << "sox or lame missing";
    }

    // Offsets of the frames of the good file (the first is the Info frame).
    static std::vector<size_t> FrameOffsets(const std::vector<uint8_t>& bytes)
    {
        std::vector<size_t> offsets;
        MpegFrameHeader h;
        for (size_t at = 0; at + 4 <= bytes.size() && ParseMpegFrameHeader(&bytes[at], &h); at += size_t(h.frameBytes))
            offsets.push_back(at);
        return offsets;
    }

    static ScratchFolder* folder_;
    static std::vector<uint8_t>* good_;
};

ScratchFolder* MpegBadInput::folder_ = nullptr;
std::vector<uint8_t>* MpegBadInput::good_ = nullptr;

TEST_F(MpegBadInput, EmptyAndRandomBytesGiveNoSound)
{
    EXPECT_EQ(DecodeWithOurDecoder({}).frames, 0);
    std::mt19937 random(1);
    for (int round = 0; round < 4; ++round) {
        std::vector<uint8_t> noise(200000);
        for (uint8_t& b : noise)
            b = uint8_t(random());
        const DecodedAudio out = DecodeWithOurDecoder(noise);
        // A stray pair of matching headers may pass for a frame now and then, never many.
        EXPECT_LT(out.frames, 20);
    }
}

TEST_F(MpegBadInput, ImpossibleHeadersAreNotFrames)
{
    // Sync followed by a reserved version, reserved layer, bitrate index 15, reserved sample
    // rate, reserved emphasis, free format.
    const uint8_t headers[][4] = {
        {0xFF, 0xEB, 0x90, 0x44}, {0xFF, 0xF9, 0x90, 0x44}, {0xFF, 0xFB, 0xF0, 0x44},
        {0xFF, 0xFB, 0x9C, 0x44}, {0xFF, 0xFB, 0x90, 0x46}, {0xFF, 0xFB, 0x00, 0x44},
    };
    for (const auto& header : headers) {
        MpegFrameHeader h;
        EXPECT_FALSE(ParseMpegFrameHeader(header, &h));
        std::vector<uint8_t> stream;
        for (int i = 0; i < 50; ++i) {
            stream.insert(stream.end(), header, header + 4);
            stream.resize(stream.size() + 413, 0x55);
        }
        EXPECT_EQ(DecodeWithOurDecoder(stream).frames, 0);
    }
}

TEST_F(MpegBadInput, TruncatedFileDecodesTheWholeFrames)
{
    const std::vector<size_t> offsets = FrameOffsets(*good_);
    ASSERT_GT(offsets.size(), 10u);
    for (size_t cut : {offsets[5] + 3, offsets[5] + 100, offsets[9] + 1, good_->size() - 1}) {
        std::vector<uint8_t> part(good_->begin(), good_->begin() + ptrdiff_t(cut));
        // Frames that end before the cut, less the Info frame, which is not sound.
        int whole = 0;
        for (size_t i = 0; i + 1 < offsets.size() && offsets[i + 1] <= cut; ++i)
            ++whole;
        EXPECT_EQ(DecodeWithOurDecoder(part).frames, whole - 1) << "cut at " << cut;
    }
}

TEST_F(MpegBadInput, GarbageAndTagBeforeTheFirstFramePlaysFromTheFirstFrame)
{
    const DecodedAudio clean = DecodeWithOurDecoder(*good_);
    std::vector<uint8_t> tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 1, 0};   // 128-byte ID3v2 tag
    tagged.resize(tagged.size() + 128, 0xFF);                            // its body looks like sync
    for (int i = 0; i < 3000; ++i)
        tagged.push_back(uint8_t(i * 37 + 0xE0));
    tagged.insert(tagged.end(), good_->begin(), good_->end());
    const DecodedAudio out = DecodeWithOurDecoder(tagged);
    EXPECT_EQ(out.frames, clean.frames);
    EXPECT_EQ(Compare(out.samples, clean.samples).peak, 0.0);
}

TEST_F(MpegBadInput, SideInformationPointingOutsideTheReservoir)
{
    const std::vector<size_t> offsets = FrameOffsets(*good_);
    std::vector<uint8_t> bad = *good_;
    // main_data_begin = 511 in every frame (9 bits after the header; no CRC here).
    for (size_t at : offsets) {
        bad[at + 4] = 0xFF;
        bad[at + 5] |= 0x80;
    }
    const DecodedAudio out = DecodeWithOurDecoder(bad);
    EXPECT_EQ(out.frames, DecodeWithOurDecoder(*good_).frames);
}

TEST_F(MpegBadInput, HuffmanDataRunningPastItsGranule)
{
    const std::vector<size_t> offsets = FrameOffsets(*good_);
    std::vector<uint8_t> bad = *good_;
    std::mt19937 random(3);
    // Random side information (lengths, big_values, tables, block types) in every frame.
    for (size_t i = 1; i < offsets.size(); ++i)
        for (size_t k = 6; k < 4 + 32; ++k)
            bad[offsets[i] + k] = uint8_t(random());
    const DecodedAudio out = DecodeWithOurDecoder(bad);
    EXPECT_GT(out.frames + out.damaged, 0);
    for (float sample : out.samples)
        ASSERT_TRUE(std::isfinite(sample));
}

TEST_F(MpegBadInput, DamagedFramesInTheMiddleAreSkippedAndTheStreamFoundAgain)
{
    const DecodedAudio clean = DecodeWithOurDecoder(*good_);
    const std::vector<size_t> offsets = FrameOffsets(*good_);
    std::vector<uint8_t> bad = *good_;
    // Wipe two frames' headers and scribble over a third one's data.
    bad[offsets[10]] = 0;
    bad[offsets[20] + 1] = 0x00;
    std::fill(bad.begin() + ptrdiff_t(offsets[30] + 10), bad.begin() + ptrdiff_t(offsets[30] + 300), 0xFF);
    const DecodedAudio out = DecodeWithOurDecoder(bad);
    EXPECT_GE(out.frames, clean.frames - 4);
    EXPECT_LE(out.frames, clean.frames);
}

TEST_F(MpegBadInput, FrameFailingItsCrcIsDroppedAndItsNeighboursPlay)
{
    const std::string wav = folder_->Path("crc.wav");
    const std::string mp3 = folder_->Path("crc.mp3");
    ASSERT_TRUE(RunCommand("sox -n -r 44100 -c 1 -b 16 '" + wav + "' synth 0.5 sine 500 vol 0.5"));
    ASSERT_TRUE(RunCommand("lame --quiet -p -b 64 '" + wav + "' '" + mp3 + "'"));
    std::vector<uint8_t> bytes = ReadBytes(mp3);
    const DecodedAudio clean = DecodeWithOurDecoder(bytes);
    ASSERT_EQ(clean.damaged, 0);
    const std::vector<size_t> offsets = FrameOffsets(bytes);
    ASSERT_GT(offsets.size(), 8u);
    bytes[offsets[5] + 8] ^= 0x10;   // a bit of the side information, covered by the CRC
    const DecodedAudio damaged = DecodeWithOurDecoder(bytes);
    EXPECT_EQ(damaged.damaged, 1);
    EXPECT_EQ(damaged.frames, clean.frames - 1);
}

}  // namespace
