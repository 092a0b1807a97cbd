#include "platform/sound/sound_backend.h"
#include "platform/sound/wave_out.h"
#include "sound_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

WAVEFORMATEX Pcm(uint32_t rate, uint16_t channels, uint16_t bits)
{
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = uint16_t(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

bool WaitDone(const WAVEHDR& header, std::chrono::milliseconds limit = 5s)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (!WaveHeaderIsDone(&header)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class WaveOutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wav_ = TestFolder("waveout") + "/out.wav";
        SelectSoundBackend(SoundBackend::WavFile, wav_, 0);
    }
    void TearDown() override { SelectSoundBackend(SoundBackend::Automatic); }
    std::string wav_;
};

TEST_F(WaveOutTest, QueuedBuffersPlayInOrderAndComeBackDone)
{
    WAVEFORMATEX format = Pcm(22050, 2, 16);
    HWAVEOUT out = nullptr;
    std::atomic<int> done{0};
    auto callback = [](HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
        if (message == WOM_DONE)
            ++*reinterpret_cast<std::atomic<int>*>(instance);
    };
    ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(+callback),
                          reinterpret_cast<DWORD_PTR>(&done), CALLBACK_FUNCTION), MMSYSERR_NOERROR);
    std::vector<uint8_t> samples = Ramp(3 * 4096);
    WAVEHDR headers[3] = {};
    for (int i = 0; i < 3; ++i) {
        headers[i].lpData = reinterpret_cast<char*>(samples.data() + i * 4096);
        headers[i].dwBufferLength = 4096;
        EXPECT_EQ(waveOutWrite(out, &headers[i], sizeof(WAVEHDR)), WAVERR_UNPREPARED);
        ASSERT_EQ(waveOutPrepareHeader(out, &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(out, &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    for (auto& h : headers)
        ASSERT_TRUE(WaitDone(h));
    EXPECT_EQ(done.load(), 3);
    MMTIME time{TIME_BYTES, {}};
    ASSERT_EQ(waveOutGetPosition(out, &time, sizeof time), MMSYSERR_NOERROR);
    EXPECT_EQ(time.u.cb, 3u * 4096);
    time.wType = TIME_MS;
    waveOutGetPosition(out, &time, sizeof time);
    EXPECT_EQ(time.u.ms, 3u * 4096 * 1000 / (22050 * 4));
    for (auto& h : headers)
        EXPECT_EQ(waveOutUnprepareHeader(out, &h, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
    EXPECT_EQ(RecordedSamples(wav_), samples);
}

TEST_F(WaveOutTest, RefusesBadRequestsAndASecondClient)
{
    HWAVEOUT out = nullptr, second = nullptr;
    WAVEFORMATEX bad[] = {Pcm(44100, 3, 16), Pcm(44100, 2, 24), Pcm(100, 1, 16), Pcm(1000000, 1, 16)};
    bad[0].nBlockAlign = 6;
    for (auto& format : bad)
        EXPECT_EQ(waveOutOpen(&out, 0, &format, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
    WAVEFORMATEX lying = Pcm(44100, 2, 16);
    lying.nAvgBytesPerSec = 1;
    EXPECT_EQ(waveOutOpen(&out, 0, &lying, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
    WAVEFORMATEX good = Pcm(11025, 1, 8);
    EXPECT_EQ(waveOutOpen(&out, 5, &good, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(waveOutOpen(nullptr, 0, &good, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutOpen(&out, 0, &good, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutOpen(&second, 0, &good, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_INVALHANDLE);
    ASSERT_EQ(waveOutOpen(&second, 0, &good, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR) << "free again after close";
    EXPECT_EQ(waveOutClose(second), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutGetNumDevs(), 1u);
    WAVEOUTCAPS caps;
    ASSERT_EQ(waveOutGetDevCaps(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_TRUE(caps.dwFormats & WAVE_FORMAT_4S16);
    EXPECT_NE(caps.szPname[0], 0);
}

TEST_F(WaveOutTest, PauseHoldsAndResetReturnsEveryBuffer)
{
    SelectSoundBackend(SoundBackend::Null);  // real-time pace: a second of sound takes a second
    WAVEFORMATEX format = Pcm(8000, 1, 16);
    HWAVEOUT out = nullptr;
    ASSERT_EQ(waveOutOpen(&out, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    std::vector<uint8_t> samples(16000);
    WAVEHDR headers[2] = {};
    for (auto& h : headers) {
        h.lpData = reinterpret_cast<char*>(samples.data());
        h.dwBufferLength = DWORD(samples.size());
        waveOutPrepareHeader(out, &h, sizeof h);
        waveOutWrite(out, &h, sizeof h);
    }
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(waveOutPause(out), MMSYSERR_NOERROR);
    MMTIME before{TIME_MS, {}}, after{TIME_MS, {}};
    waveOutGetPosition(out, &before, sizeof before);
    std::this_thread::sleep_for(200ms);
    waveOutGetPosition(out, &after, sizeof after);
    EXPECT_GT(before.u.ms, 0u);
    EXPECT_LE(after.u.ms, before.u.ms + 20) << "paused";
    EXPECT_EQ(waveOutClose(out), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutUnprepareHeader(out, &headers[0], sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    ASSERT_EQ(waveOutReset(out), MMSYSERR_NOERROR);
    for (auto& h : headers) {
        EXPECT_TRUE(WaveHeaderIsDone(&h));
        EXPECT_FALSE(h.dwFlags & WHDR_INQUEUE);
    }
    waveOutGetPosition(out, &after, sizeof after);
    EXPECT_EQ(after.u.ms, 0u);
    ASSERT_EQ(waveOutRestart(out), MMSYSERR_NOERROR);
    for (auto& h : headers)
        waveOutUnprepareHeader(out, &h, sizeof h);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(WaveOutTest, VolumeScalesEachChannel)
{
    WAVEFORMATEX format = Pcm(11025, 2, 16);
    HWAVEOUT out = nullptr;
    ASSERT_EQ(waveOutOpen(&out, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutSetVolume(out, 0x0000FFFF), MMSYSERR_NOERROR);  // left full, right silent
    DWORD volume = 0;
    waveOutGetVolume(out, &volume);
    EXPECT_EQ(volume, 0x0000FFFFu);
    std::vector<uint8_t> samples = {0x10, 0x20, 0x10, 0x20, 0x00, 0x80, 0x00, 0x80};
    WAVEHDR h{};
    h.lpData = reinterpret_cast<char*>(samples.data());
    h.dwBufferLength = DWORD(samples.size());
    waveOutPrepareHeader(out, &h, sizeof h);
    waveOutWrite(out, &h, sizeof h);
    ASSERT_TRUE(WaitDone(h));
    waveOutUnprepareHeader(out, &h, sizeof h);
    waveOutClose(out);
    waveOutSetVolume(nullptr, 0xFFFFFFFF);
    std::vector<uint8_t> expected = {0x10, 0x20, 0, 0, 0x00, 0x80, 0, 0};
    EXPECT_EQ(RecordedSamples(wav_), expected);
}

}  // namespace

namespace {

// A handle closed on one thread while another still calls with it: the calls in flight finish on
// the stream they found, later ones are refused, and a stream opened afterwards never answers
// to the old handle.
TEST_F(WaveOutTest, CloseWhileAnotherThreadCallsNeverReachesAFreedOrNewerStream)
{
    WAVEFORMATEX format = Pcm(8000, 1, 8);
    for (int round = 0; round < 50; ++round) {
        HWAVEOUT out = nullptr;
        ASSERT_EQ(waveOutOpen(&out, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
        std::atomic<bool> closed{false};
        std::thread caller([&] {
            MMTIME time{TIME_BYTES, {}};
            while (waveOutGetPosition(out, &time, sizeof time) == MMSYSERR_NOERROR && waveOutPause(out) == MMSYSERR_NOERROR &&
                   waveOutRestart(out) == MMSYSERR_NOERROR && waveOutReset(out) == MMSYSERR_NOERROR) {
            }
            EXPECT_TRUE(closed.load());
        });
        closed = true;
        ASSERT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
        caller.join();
        HWAVEOUT next = nullptr;
        ASSERT_EQ(waveOutOpen(&next, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
        EXPECT_NE(next, out);
        EXPECT_EQ(waveOutReset(out), MMSYSERR_INVALHANDLE);
        ASSERT_EQ(waveOutClose(next), MMSYSERR_NOERROR);
    }
}

}  // namespace
