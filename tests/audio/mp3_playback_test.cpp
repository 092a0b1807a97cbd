// MP3 playback through the worker thread and the wave output, recorded by the sound device's
// WAV-file back end or watched through a tap on the wave output: it plays the whole file,
// repeats it, stops within its bound, and fails cleanly when the file or the device cannot be
// opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "audio/mp3_playback.h"
#include "audio/audio_result.h"
#include "audio/wave_output_module.h"
#include "platform/sound/sound_backend.h"
#include "platform/sound/wav_file.h"
#include "platform/sound/wave_out.h"
#include "tests/audio/audio_test_support.h"

namespace {

using namespace std::chrono_literals;

// The wave output with a tap on what the engine writes into it: every byte is kept, and a test
// waits for an amount of them instead of for a time.
class OutputTap {
public:
    OutputTap()
    {
        module_ = kWaveOutputModule;
        module_.write = Write;
        module_.close = Close;
        std::lock_guard lock(mutex_);
        bytes_.clear();
        closed_ = false;
    }
    const AudioOutputModule* Module() const { return &module_; }

    // True once `count` bytes went through; false only when playback hangs (a guard, not a bound).
    bool WaitForBytes(size_t count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5min, [&] { return bytes_.size() >= count; });
    }
    // True once the engine has closed the device (again false only when playback hangs).
    bool WaitForClose()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5min, [&] { return closed_; });
    }
    std::vector<int16_t> Samples()
    {
        std::lock_guard lock(mutex_);
        std::vector<int16_t> samples(bytes_.size() / 2);
        std::memcpy(samples.data(), bytes_.data(), samples.size() * 2);
        return samples;
    }

private:
    static int Write(void* instance, const void* samples, int bytes)
    {
        const int result = kWaveOutputModule.write(instance, samples, bytes);
        {
            std::lock_guard lock(mutex_);
            const auto* data = static_cast<const uint8_t*>(samples);
            bytes_.insert(bytes_.end(), data, data + std::max(bytes, 0));
        }
        changed_.notify_all();
        return result;
    }
    static int Close(void* instance)
    {
        const int result = kWaveOutputModule.close(instance);
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
        return result;
    }

    AudioOutputModule module_;
    static inline std::mutex mutex_;
    static inline std::condition_variable changed_;
    static inline std::vector<uint8_t> bytes_;
    static inline bool closed_ = false;
};

// True when the device can be opened at once: the engine that held it is gone.
bool DeviceIsFree()
{
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0};
    HWAVEOUT next = nullptr;
    if (waveOutOpen(&next, 0, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        return false;
    waveOutClose(next);
    return true;
}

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

    ScratchFolder folder_;
    std::string mp3_;
    std::string recording_;
};

TEST_F(Mp3PlaybackTest, PlaysTheWholeFileOnceWithoutRepeat)
{
    SelectSoundBackend(SoundBackend::WavFile, recording_, 0);
    OutputTap tap;
    Mp3Playback playback;
    Mp3Playback::Options options;
    options.repeat = false;
    options.output = tap.Module();
    ASSERT_EQ(playback.Start(mp3_, options), AUDIO_OK);
    ASSERT_TRUE(tap.WaitForClose());
    playback.Stop();
    EXPECT_EQ(Recorded(), Expected());
}

TEST_F(Mp3PlaybackTest, RepeatsFromTheStartUntilStopped)
{
    SelectSoundBackend(SoundBackend::Null, {}, 0);
    const std::vector<int16_t> once = Expected();
    OutputTap tap;
    Mp3Playback playback;
    Mp3Playback::Options options;
    options.output = tap.Module();
    ASSERT_EQ(playback.Start(mp3_, options), AUDIO_OK);
    ASSERT_TRUE(tap.WaitForBytes(5 * once.size()));  // two and a half plays
    EXPECT_TRUE(playback.IsPlaying());
    playback.Stop();
    EXPECT_FALSE(playback.IsPlaying());
    const std::vector<int16_t> played = tap.Samples();
    ASSERT_GT(played.size(), 2 * once.size());
    EXPECT_TRUE(std::equal(once.begin(), once.end(), played.begin()));
    // The second play starts over from the beginning, from a fresh decoder state.
    EXPECT_TRUE(std::equal(once.begin(), once.end(), played.begin() + ptrdiff_t(once.size())));
}

// Once the device's buffers are full the worker waits on a device that plays in real time;
// Stop interrupts that wait: when it returns, the worker has ended and given the device back
// (a worker left behind after Stop's bound would still hold it).
TEST_F(Mp3PlaybackTest, StopsWithinItsBoundWhilePlayingInRealTime)
{
    SelectSoundBackend(SoundBackend::Null);
    OutputTap tap;
    Mp3Playback playback;
    Mp3Playback::Options options;
    options.output = tap.Module();
    ASSERT_EQ(playback.Start(mp3_, options), AUDIO_OK);
    // 22050 Hz mono keeps at most ten 4096-byte buffers queued: more than that has waited.
    ASSERT_TRUE(tap.WaitForBytes(12 * 4096));
    playback.Stop();
    EXPECT_FALSE(playback.IsPlaying());
    EXPECT_TRUE(DeviceIsFree());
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
    playback.Stop();
    // A worker caught searching the noise for frames would have been left behind holding it.
    EXPECT_TRUE(DeviceIsFree());
}

// When Stop returns, the worker is gone with its engine: the device is free for the next client
// at once, and nothing more reaches it.
TEST_F(Mp3PlaybackTest, StopEndsTheWorkerAndGivesTheDeviceBack)
{
    SelectSoundBackend(SoundBackend::WavFile, recording_, 0);
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0};
    for (int round = 0; round < 5; ++round) {
        OutputTap tap;
        Mp3Playback playback;
        Mp3Playback::Options options;
        options.output = tap.Module();
        ASSERT_EQ(playback.Start(mp3_, options), AUDIO_OK);
        ASSERT_TRUE(tap.WaitForBytes(2 * 4096));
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
    OutputTap tap;
    Mp3Playback playback;
    Mp3Playback::Options options;
    options.repeat = false;
    options.output = tap.Module();
    ASSERT_EQ(playback.Start(mp3_, options), AUDIO_OK);
    ASSERT_TRUE(tap.WaitForClose());
    EXPECT_TRUE(DeviceIsFree());
    playback.Stop();
}

}  // namespace
