// The wave output module over the platform's wave-out device, recorded by its WAV-file back
// end: device names, the format search, busy devices, and that what is written is played in
// order and whole.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "audio/audio_decoder.h"
#include "audio/wave_output_module.h"
#include "platform/sound/sound_backend.h"
#include "platform/sound/wav_file.h"
#include "platform/sound/wave_out.h"
#include "tests/audio/audio_test_support.h"

namespace {

int g_errorBoxes = 0;

class WaveOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        recording_ = folder_.Path("device.wav");
        SelectSoundBackend(SoundBackend::WavFile, recording_, 0);
        g_errorBoxes = 0;
        SetSoundErrorBox([](const char*, const char*) { ++g_errorBoxes; });
        ASSERT_EQ(DecoderNew(&engine_), AUDIO_OK);
        module_ = RegisterOutputModule(engine_, &kWaveOutputModule);
    }
    void TearDown() override
    {
        DecoderDelete(engine_);
        SetSoundErrorBox(nullptr);
        SelectSoundBackend(SoundBackend::Automatic);
    }

    std::vector<int16_t> Recorded(PcmFormat* format)
    {
        const std::vector<uint8_t> bytes = ReadBytes(recording_);
        WavSound sound;
        if (!ParseWavFile(bytes.data(), bytes.size(), &sound))
            return {};
        *format = sound.format;
        std::vector<int16_t> samples(sound.size / 2);
        std::memcpy(samples.data(), sound.samples, samples.size() * 2);
        return samples;
    }

    ScratchFolder folder_;
    std::string recording_;
    AudioDecoder* engine_ = nullptr;
    int module_ = -1;
};

TEST_F(WaveOutput, DeviceNames)
{
    const struct {
        const char* name;
        int result;
    } cases[] = {
        {"", AUDIO_OK},
        {"/dev/wave/0", AUDIO_OK},
        {"/dev/wave/-", AUDIO_OK},              // the wave mapper
        {"/dev/wave/12", AUDIO_ERR_BAD_DEVICE_NAME},
        {"/dev/wave/x", AUDIO_ERR_BAD_DEVICE_NAME},
        {"/dev/wav", AUDIO_ERR_BAD_DEVICE_NAME},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputNew(engine_, c.name, module_), c.result) << c.name;
    EXPECT_EQ(kWaveOutputModule.probe("/dev/anything"), 0);
    EXPECT_NE(kWaveOutputModule.probe("speaker"), 0);

    AudioModuleInfo info;
    ASSERT_EQ(QueryOutputModule(engine_, module_, &info, MODULE_QUERY_MODULE | MODULE_QUERY_DEVICE_COUNT), AUDIO_OK);
    EXPECT_STREQ(info.name, "WinCE Sound Driver Interface");
    EXPECT_STREQ(info.description, "Version 1.2");
    EXPECT_EQ(info.deviceCount, int(waveOutGetNumDevs()));
    info.deviceIndex = 0;
    ASSERT_EQ(QueryOutputModule(engine_, module_, &info, MODULE_QUERY_DEVICE), AUDIO_OK);
    EXPECT_STREQ(info.name, "/dev/wave/0");
}

// The module on its own, with an engine that only takes error reports.
struct ModuleHost {
    static int Read(AudioDecoder*, void*, int) { return 0; }
    static void Text(AudioDecoder*, const char*, const char*) {}
    static void Number(AudioDecoder*, const char*, int64_t) {}
    static void Timing(AudioDecoder*, int64_t, int64_t) {}
    static void Error(AudioDecoder*, const char*, const char*) { ++errors; }
    static inline int errors = 0;
    AudioEngineCalls calls{Read, Text, Number, Timing, Error};
    AudioModuleHost host{nullptr, &calls};
};

TEST_F(WaveOutput, WritesReachTheDeviceWholeAndInOrder)
{
    ModuleHost host;
    void* output = nullptr;
    ASSERT_EQ(kWaveOutputModule.create(&host.host, "", &output), AUDIO_OK);
    AudioFormat chosen;
    ASSERT_EQ(kWaveOutputModule.open(output, &chosen), AUDIO_OK);
    EXPECT_EQ(chosen.sampleRate, 44100);   // the first format of the search
    EXPECT_EQ(chosen.channels, 2);
    const AudioFormat mono22{22050, 1, 16};
    ASSERT_EQ(kWaveOutputModule.setFormat(output, &mono22, OUTPUT_SET_RATE | OUTPUT_SET_CHANNELS), AUDIO_OK);

    // A first block of 10,000 bytes fills two ring buffers and keeps 1,808 bytes; the odd
    // sizes after it cross buffer borders at every place.
    std::vector<int16_t> written;
    for (int block = 0; block < 60; ++block) {
        std::vector<int16_t> samples(block == 0 ? 5000 : 700 + block * 37);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t(written.size() + i);
        written.insert(written.end(), samples.begin(), samples.end());
        ASSERT_EQ(kWaveOutputModule.write(output, samples.data(), int(samples.size() * 2)), 0);
    }
    // What was written is either heard or still waiting: the played position and the delay
    // add up to it (each rounded down to whole milliseconds).
    const int64_t writtenMs = int64_t(written.size()) * 1000 / 22050;
    AudioOutputStatus status;
    ASSERT_EQ(kWaveOutputModule.status(output, &status, OUTPUT_STATUS_POSITION), AUDIO_OK);
    EXPECT_GE(status.delayMs, 0);
    EXPECT_NEAR(double(status.playedMs + status.delayMs), double(writtenMs), 2.0);
    ASSERT_EQ(kWaveOutputModule.setFormat(output, &mono22, OUTPUT_DRAIN), AUDIO_OK);
    ASSERT_EQ(kWaveOutputModule.status(output, &status, OUTPUT_STATUS_POSITION), AUDIO_OK);
    EXPECT_EQ(status.playedMs, writtenMs);
    EXPECT_EQ(status.delayMs, 0);
    ASSERT_EQ(kWaveOutputModule.close(output), AUDIO_OK);
    kWaveOutputModule.destroy(output);

    PcmFormat format;
    EXPECT_EQ(Recorded(&format), written);
    EXPECT_EQ(format.rate, 22050u);
    EXPECT_EQ(format.channels, 1u);
    EXPECT_EQ(g_errorBoxes, 0);
}

TEST_F(WaveOutput, BusyDeviceGivesBusyWithoutMessageBox)
{
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
    HWAVEOUT holder = nullptr;
    ASSERT_EQ(waveOutOpen(&holder, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    ASSERT_EQ(OutputNew(engine_, nullptr, module_), AUDIO_OK);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OutputOpen(engine_), AUDIO_ERR_DEVICE_BUSY);
    // Ten attempts 50 ms apart, not a hang.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(g_errorBoxes, 0);
    waveOutClose(holder);
    EXPECT_EQ(OutputOpen(engine_), AUDIO_OK);
}

}  // namespace
