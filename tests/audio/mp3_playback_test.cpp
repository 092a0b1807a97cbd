// MP3 playback through the worker thread and the wave output, recorded by the sound device's
// WAV-file back end: it plays the whole file, repeats it, stops within its bound, and fails
// cleanly when the file or the device cannot be opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "audio/mp3_playback.h"
#include "audio/audio_result.h"
#include "audio/wave_output_module.h"
#include "platform/sound/sound_backend.h"
#include "platform/sound/wav_file.h"
#include "platform/sound/wave_out.h"
#include "tests/audio/audio_test_support.h"

namespace {

using namespace std::chrono_literals;

class Mp3PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveTool("sox") || !HaveTool("lame"))
            GTEST_SKIP() << "sox or lame missing";
        mp3_ = folder_.Path("clip.mp3");
        ASSERT_TRUE(RunCommand("sox -n -r 22050 -c 1 -b 16 '" + folder_.Path("clip.wav") + "' synth 0.4 sine 300 vol 0.5"));
        ASSERT_TRUE(RunCommand("lame --quiet -b 32 '" + folder_.Path("clip.wav") + "' '" + mp3_ + "'"));
        recording_ = folder_.Path("device.wav");
        SetSoundErrorBox([](const char*, const char*) {});
    }
    void TearDown() override
    {
        SetSoundErrorBox(nullptr);
        SelectSoundBackend(SoundBackend::Automatic);
    }

    // What the decoder makes of the file, as the 16-bit samples the device should receive.
    std::vector<int16_t> Expected()
    {
        const DecodedAudio decoded = DecodeWithOurDecoder(ReadBytes(mp3_));
        std::vector<int16_t> samples;
        for (float v : decoded.samples)
            samples.push_back(int16_t(std::fmax(-32768.0f, std::fmin(32767.0f, std::nearbyint(v * 32768.0f)))));
        return samples;
    }

    std::vector<int16_t> Recorded()
    {
        const std::vector<uint8_t> bytes = ReadBytes(recording_);
        WavSound sound;
        if (!ParseWavFile(bytes.data(), bytes.size(), &sound))
            return {};
        std::vector<int16_t> samples(sound.size / 2);
        std::memcpy(samples.data(), sound.samples, samples.size() * 2);
        return samples;
    }

    static bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    ScratchFolder folder_;
    std::string mp3_;
    std::string recording_;
};

TEST_F(Mp3PlaybackTest, PlaysTheWholeFileOnceWithoutRepeat)
{
    SelectSoundBackend(SoundBackend::WavFile, recording_, 0);
    Mp3Playback playback;
    Mp3Playback::Options options;
    options.repeat = false;
    ASSERT_EQ(playback.Start(mp3_, options), AUDIO_OK);
    ASSERT_TRUE(WaitUntil([&] { return !playback.IsPlaying(); }, 10s));
    playback.Stop();
    EXPECT_EQ(Recorded(), Expected());
}

TEST_F(Mp3PlaybackTest, RepeatsFromTheStartUntilStopped)
{
    SelectSoundBackend(SoundBackend::WavFile, recording_, 0);
    const std::vector<int16_t> once = Expected();
    Mp3Playback playback;
    ASSERT_EQ(playback.Start(mp3_, Mp3Playback::Options{}), AUDIO_OK);
    // The device consumes as fast as it is fed: wait until the file has grown past two plays.
    ASSERT_TRUE(WaitUntil([&] { return ReadBytes(recording_).size() > 44 + 5 * once.size(); }, 10s));
    EXPECT_TRUE(playback.IsPlaying());
    playback.Stop();
    EXPECT_FALSE(playback.IsPlaying());
    const std::vector<int16_t> recorded = Recorded();
    ASSERT_GT(recorded.size(), 2 * once.size());
    EXPECT_TRUE(std::equal(once.begin(), once.end(), recorded.begin()));
    // The second play starts over from the beginning, from a fresh decoder state.
    EXPECT_TRUE(std::equal(once.begin(), once.end(), recorded.begin() + ptrdiff_t(once.size())));
}

TEST_F(Mp3PlaybackTest, StopsWithinItsBoundWhilePlayingInRealTime)
{
    SelectSoundBackend(SoundBackend::Null);
    Mp3Playback playback;
    ASSERT_EQ(playback.Start(mp3_, Mp3Playback::Options{}), AUDIO_OK);
    std::this_thread::sleep_for(300ms);
    const auto start = std::chrono::steady_clock::now();
    playback.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
    EXPECT_FALSE(playback.IsPlaying());
}

TEST_F(Mp3PlaybackTest, MissingFileAndBusyDeviceAbandonTheStart)
{
    SelectSoundBackend(SoundBackend::Null);
    Mp3Playback playback;
    EXPECT_EQ(playback.Start(folder_.Path("missing.mp3"), Mp3Playback::Options{}), AUDIO_ERR_OPEN_FAILED);
    EXPECT_FALSE(playback.IsPlaying());

    WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
    HWAVEOUT holder = nullptr;
    ASSERT_EQ(waveOutOpen(&holder, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_EQ(playback.Start(mp3_, Mp3Playback::Options{}), AUDIO_ERR_DEVICE_BUSY);
    EXPECT_FALSE(playback.IsPlaying());
    waveOutClose(holder);
}

TEST_F(Mp3PlaybackTest, RandomBytesDoNotSpinForever)
{
    SelectSoundBackend(SoundBackend::Null);
    std::vector<uint8_t> noise(50000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 2654435761u >> 13);
    WriteBytes(folder_.Path("noise.mp3"), noise);
    Mp3Playback playback;
    ASSERT_EQ(playback.Start(folder_.Path("noise.mp3"), Mp3Playback::Options{}), AUDIO_OK);
    std::this_thread::sleep_for(200ms);
    const auto start = std::chrono::steady_clock::now();
    playback.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
}

// When Stop returns, the worker is gone with its engine: the device is free for the next client
// at once, and nothing more reaches it.
TEST_F(Mp3PlaybackTest, StopEndsTheWorkerAndGivesTheDeviceBack)
{
    SelectSoundBackend(SoundBackend::WavFile, recording_, 0);
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0};
    for (int round = 0; round < 5; ++round) {
        Mp3Playback playback;
        ASSERT_EQ(playback.Start(mp3_, Mp3Playback::Options{}), AUDIO_OK);
        ASSERT_TRUE(WaitUntil([&] { return ReadBytes(recording_).size() > 44 + 4096; }, 10s));
        playback.Stop();
        const size_t recorded = ReadBytes(recording_).size();
        HWAVEOUT next = nullptr;
        ASSERT_EQ(waveOutOpen(&next, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR) << "round " << round;
        EXPECT_EQ(waveOutClose(next), MMSYSERR_NOERROR);
        // The next open rewrote the recording; had the worker lived on, it would have written on.
        EXPECT_LE(ReadBytes(recording_).size(), recorded);
    }
}

// A file played once gives the device back when it ends, before anyone calls Stop.
TEST_F(Mp3PlaybackTest, TheEndOfAPlayWithoutRepeatFreesTheDevice)
{
    SelectSoundBackend(SoundBackend::WavFile, recording_, 0);
    Mp3Playback playback;
    Mp3Playback::Options options;
    options.repeat = false;
    ASSERT_EQ(playback.Start(mp3_, options), AUDIO_OK);
    ASSERT_TRUE(WaitUntil([&] { return !playback.IsPlaying(); }, 10s));
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0};
    HWAVEOUT next = nullptr;
    EXPECT_EQ(waveOutOpen(&next, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    waveOutClose(next);
    playback.Stop();
}

}  // namespace
