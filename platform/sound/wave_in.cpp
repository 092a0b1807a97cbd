#include "platform/sound/wave_in.h"

#include "platform/sound/wav_file.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

namespace {

constexpr uint32_t kCaptureRate = 22050;
constexpr uint16_t kSampleBits = 16;

}  // namespace

struct WaveIn::Source {
    virtual ~Source() = default;
    virtual bool Start(PcmFormat& format) = 0;
    virtual void Take(std::vector<uint8_t>& out) = 0;
};

namespace {

// The first channel of a 16-bit file, all at once.
class WavFileSource : public WaveIn::Source {
public:
    explicit WavFileSource(std::string path) : path_(std::move(path)) {}

    bool Start(PcmFormat& format) override
    {
        std::ifstream in(path_, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        WavSound sound;
        if (!ParseWavFile(bytes.data(), bytes.size(), &sound) || sound.format.bits != kSampleBits) return false;
        format = PcmFormat{sound.format.rate, 1, kSampleBits};
        const size_t frame = sound.format.BytesPerFrame();
        pending_.clear();
        for (size_t at = 0; at + frame <= sound.size; at += frame)
            pending_.insert(pending_.end(), sound.samples + at, sound.samples + at + 2);
        return true;
    }

    void Take(std::vector<uint8_t>& out) override
    {
        out.insert(out.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }

private:
    std::string path_;
    std::vector<uint8_t> pending_;
};

class SdlCaptureSource : public WaveIn::Source {
public:
    ~SdlCaptureSource() override
    {
        if (device_) SDL_CloseAudioDevice(device_);
    }

    bool Start(PcmFormat& format) override
    {
        static std::once_flag once;
        static bool ready = false;
        std::call_once(once, [] { ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; });
        if (!ready || SDL_GetNumAudioDevices(1) <= 0) return false;
        SDL_AudioSpec want{};
        want.freq = int(kCaptureRate);
        want.format = AUDIO_S16LSB;
        want.channels = 1;
        want.samples = 1024;
        want.callback = &SdlCaptureSource::Captured;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
        if (!device_) return false;
        format = PcmFormat{kCaptureRate, 1, kSampleBits};
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Take(std::vector<uint8_t>& out) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        out.insert(out.end(), captured_.begin(), captured_.end());
        captured_.clear();
    }

private:
    // On SDL's audio thread.
    static void Captured(void* self, Uint8* stream, int length)
    {
        auto* source = static_cast<SdlCaptureSource*>(self);
        std::lock_guard<std::mutex> lock(source->mutex_);
        source->captured_.insert(source->captured_.end(), stream, stream + length);
    }

    SDL_AudioDeviceID device_ = 0;
    std::mutex mutex_;
    std::vector<uint8_t> captured_;
};

std::unique_ptr<WaveIn::Source> ChosenSource()
{
    const char* env = std::getenv("NIMBALO_WAVE_IN");
    const std::string choice = env ? env : "sdl";
    if (choice.rfind("wav:", 0) == 0) return std::make_unique<WavFileSource>(choice.substr(4));
    if (choice == "sdl") return std::make_unique<SdlCaptureSource>();
    return nullptr;
}

}  // namespace

WaveIn::WaveIn() = default;
WaveIn::~WaveIn() = default;

bool WaveIn::Start(PcmFormat& format)
{
    source_ = ChosenSource();
    if (source_ && source_->Start(format)) return true;
    source_.reset();
    return false;
}

void WaveIn::Take(std::vector<uint8_t>& out)
{
    if (source_) source_->Take(out);
}

void WaveIn::Stop() { source_.reset(); }
