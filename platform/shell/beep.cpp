// MessageBeep: a short tone of its own through SDL audio on the desktop, nothing head-less. The
// general sound device is not involved, so a beep never disturbs a clip or a sound that plays.
#include "platform/shell/shell.h"

#include "platform/display/screen.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 22050;
std::atomic<int> gBeeps{0};

// Two short notes with soft edges: high and rising for information, low for errors.
std::vector<int16_t> Tone(UINT type)
{
    const bool error = type == MB_ICONHAND_SOUND;
    const double notes[2] = {error ? 330.0 : 880.0, error ? 262.0 : 1175.0};
    const int noteSamples = kRate * 70 / 1000;
    std::vector<int16_t> samples;
    for (double frequency : notes)
        for (int i = 0; i < noteSamples; ++i) {
            const double edge = std::min(1.0, std::min(i, noteSamples - i) / (kRate * 0.008));
            samples.push_back(int16_t(9000 * edge * std::sin(2 * M_PI * frequency * i / kRate)));
        }
    return samples;
}

SDL_AudioDeviceID Device()
{
    static SDL_AudioDeviceID device = [] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_AudioDeviceID(0);
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (id) SDL_PauseAudioDevice(id, 0);
        return id;
    }();
    return device;
}

}  // namespace

BOOL MessageBeep(UINT type)
{
    ++gBeeps;
    if (IsHeadless()) return TRUE;
    const SDL_AudioDeviceID device = Device();
    if (!device) return TRUE;
    const std::vector<int16_t> samples = Tone(type);
    SDL_ClearQueuedAudio(device);
    SDL_QueueAudio(device, samples.data(), Uint32(samples.size() * sizeof(int16_t)));
    return TRUE;
}

int BeepCount() { return gBeeps; }
