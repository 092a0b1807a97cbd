#include "platform/fs/mount_table.h"
#include "platform/sound/play_sound.h"
#include "platform/sound/sound_backend.h"
#include "platform/sound/wave_out.h"
#include "sound_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

class PlaySoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = TestFolder("playsound-root");
        SetDeviceRoot(root_);
        wav_ = TestFolder("playsound") + "/out.wav";
        SelectSoundBackend(SoundBackend::WavFile, wav_, 0);
    }
    void TearDown() override
    {
        PlaySound(nullptr, nullptr, 0);
        SelectSoundBackend(SoundBackend::Automatic);
    }
    void WaitUntilQuiet()
    {
        for (int i = 0; i < 500 && IsSystemSoundPlaying(); ++i)
            std::this_thread::sleep_for(10ms);
    }
    std::string root_, wav_;
};

TEST_F(PlaySoundTest, PlaysEachPcmLayoutAsynchronously)
{
    struct Case { uint32_t rate; uint16_t channels, bits; };
    for (Case c : {Case{8000, 1, 8}, Case{11025, 2, 8}, Case{22050, 1, 16}, Case{44100, 2, 16}}) {
        SCOPED_TRACE(c.rate);
        std::vector<uint8_t> samples = Ramp(c.channels * c.bits / 8 * 20000u);
        WriteBytes(root_ + "/My Documents/Beep.wav", MakeWav(c.rate, c.channels, c.bits, samples));
        ASSERT_TRUE(PlaySound(u"\\my documents\\BEEP.WAV", nullptr, SND_FILENAME | SND_ASYNC));
        WaitUntilQuiet();
        EXPECT_EQ(RecordedSamples(wav_), samples);
    }
}

TEST_F(PlaySoundTest, LoopsUntilStoppedAndFreesTheDevice)
{
    SelectSoundBackend(SoundBackend::WavFile, wav_, 1.0);
    std::vector<uint8_t> samples = Ramp(800);  // 50 ms at 8 kHz, 16-bit mono
    WriteBytes(root_ + "/Temp/loop.wav", MakeWav(8000, 1, 16, samples));
    ASSERT_TRUE(PlaySound(u"\\Temp\\loop.wav", nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(IsSystemSoundPlaying());
    HWAVEOUT out;
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    EXPECT_EQ(waveOutOpen(&out, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED) << "busy while it plays";
    ASSERT_TRUE(PlaySound(nullptr, nullptr, 0));
    EXPECT_FALSE(IsSystemSoundPlaying());
    std::vector<uint8_t> recorded = RecordedSamples(wav_);
    ASSERT_GE(recorded.size(), samples.size() * 3);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), recorded.begin() + samples.size()));
    ASSERT_EQ(waveOutOpen(&out, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_FALSE(PlaySound(u"\\Temp\\loop.wav", nullptr, SND_FILENAME | SND_ASYNC)) << "the device is taken";
    waveOutClose(out);
}

TEST_F(PlaySoundTest, RefusesMissingAndLyingFiles)
{
    EXPECT_FALSE(PlaySound(u"\\My Documents\\none.wav", nullptr, SND_FILENAME | SND_ASYNC));
    std::vector<uint8_t> lying = MakeWav(8000, 1, 16, Ramp(100));
    lying[40] = 0xFF;  // data size far beyond the file
    lying[41] = 0xFF;
    WriteBytes(root_ + "/My Documents/lying.wav", lying);
    EXPECT_FALSE(PlaySound(u"\\My Documents\\lying.wav", nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_FALSE(PlaySound(u"\\..\\etc\\passwd", nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_FALSE(IsSystemSoundPlaying());
}

TEST_F(PlaySoundTest, SynchronousPlayReturnsWhenDone)
{
    std::vector<uint8_t> samples = Ramp(2000);
    std::vector<uint8_t> file = MakeWav(8000, 1, 8, samples);
    ASSERT_TRUE(PlaySound(reinterpret_cast<LPCWSTR>(file.data()), nullptr, SND_MEMORY | SND_SYNC));
    EXPECT_FALSE(IsSystemSoundPlaying());
    EXPECT_EQ(RecordedSamples(wav_), samples);
}

}  // namespace
