// The desktop's sound output through SDL audio, fed by SDL's queue.
#include "platform/sound/sound_sink.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

// The device keeps at most this much queued ahead of what is heard: enough to ride out a busy
// moment of the machine, short enough that pausing and stopping feel immediate.
constexpr uint32_t kLeadMilliseconds = 120;

bool InitSdlAudio()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; });
    return ready;
}

class SdlSoundSink : public SoundSink {
public:
    ~SdlSoundSink() override
    {
        if (device_)
            SDL_CloseAudioDevice(device_);
    }

    bool Open(const PcmFormat& format) override
    {
        if (!InitSdlAudio())
            return false;
        SDL_AudioSpec want{};
        want.freq = int(format.rate);
        want.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        want.channels = uint8_t(format.channels);
        want.samples = 1024;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device_)
            return false;
        leadBytes_ = format.BytesPerSecond() / 1000 * kLeadMilliseconds;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Write(const uint8_t* data, size_t size) override
    {
        while (SDL_GetQueuedAudioSize(device_) > leadBytes_)
            SDL_Delay(5);
        SDL_QueueAudio(device_, data, uint32_t(size));
        queued_ += size;
    }

    uint64_t ConsumedBytes() override
    {
        uint64_t pending = SDL_GetQueuedAudioSize(device_);
        return queued_ - std::min<uint64_t>(pending, queued_);
    }

    void SetPaused(bool paused) override
    {
        paused_ = paused;
        SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    }

    void Drain() override
    {
        // Bounded by what is queued (at most the lead) and a margin for the device's own buffer.
        for (int waited = 0; !paused_ && SDL_GetQueuedAudioSize(device_) > 0 && waited < 1000; waited += 5)
            SDL_Delay(5);
    }

    void Flush() override
    {
        SDL_ClearQueuedAudio(device_);
        queued_ = 0;
    }

    const char* Name() const override { return "SDL audio"; }

private:
    SDL_AudioDeviceID device_ = 0;
    uint32_t leadBytes_ = 0;
    std::atomic<bool> paused_{false};
    std::atomic<uint64_t> queued_{0};
};

}  // namespace

std::unique_ptr<SoundSink> MakeSdlSoundSink()
{
    return std::make_unique<SdlSoundSink>();
}

// A device of its own, opened at the first system sound and kept: a beep replaces the one
// still sounding rather than queueing behind it.
void PlaySdlSystemSound(const std::vector<int16_t>& samples, uint32_t rate)
{
    static const SDL_AudioDeviceID device = [rate] {
        if (!InitSdlAudio()) return SDL_AudioDeviceID(0);
        SDL_AudioSpec want{};
        want.freq = int(rate);
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (id) SDL_PauseAudioDevice(id, 0);
        return id;
    }();
    if (!device) return;
    SDL_ClearQueuedAudio(device);
    SDL_QueueAudio(device, samples.data(), Uint32(samples.size() * sizeof(int16_t)));
}
