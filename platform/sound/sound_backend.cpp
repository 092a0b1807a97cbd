#include "platform/sound/sound_backend.h"
#include "platform/sound/sound_sink.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

struct BackendChoice {
    SoundBackend backend = SoundBackend::Automatic;
    std::string wavFilePath;
    double pace = 1.0;
};

std::mutex choiceLock;
BackendChoice choice;

// $NIMBALO_SOUND lets a script or a test run choose without a code change.
BackendChoice Resolve(BackendChoice chosen)
{
    if (chosen.backend != SoundBackend::Automatic)
        return chosen;
    const char* env = std::getenv("NIMBALO_SOUND");
    if (env && std::strcmp(env, "null") == 0)
        chosen.backend = SoundBackend::Null;
    else if (env && std::strncmp(env, "wav:", 4) == 0 && env[4])
        chosen = {SoundBackend::WavFile, env + 4, 1.0};
    else
        chosen.backend = SoundBackend::Sdl;
    return chosen;
}

}  // namespace

void SelectSoundBackend(SoundBackend backend, const std::string& wavFilePath, double pace)
{
    std::lock_guard lock(choiceLock);
    choice = {backend, wavFilePath, pace};
}

SoundBackend SelectedSoundBackend()
{
    std::lock_guard lock(choiceLock);
    return choice.backend;
}

std::unique_ptr<SoundSink> OpenSelectedSoundSink(const PcmFormat& format)
{
    BackendChoice chosen;
    {
        std::lock_guard lock(choiceLock);
        chosen = Resolve(choice);
    }
    std::unique_ptr<SoundSink> sink;
    switch (chosen.backend) {
    case SoundBackend::WavFile: sink = MakeWavFileSoundSink(chosen.wavFilePath, chosen.pace); break;
    case SoundBackend::Sdl: sink = MakeSdlSoundSink(); break;
    default: break;
    }
    if (sink && sink->Open(format))
        return sink;
    if (chosen.backend == SoundBackend::WavFile)
        return nullptr;  // a test asked for a file it cannot get: say so rather than play nowhere
    // No desktop sound here: keep the program's timing as if it played.
    sink = MakeNullSoundSink();
    sink->Open(format);
    return sink;
}

std::string SelectedSoundDeviceName()
{
    std::lock_guard lock(choiceLock);
    switch (Resolve(choice).backend) {
    case SoundBackend::Null: return "Null sound device";
    case SoundBackend::WavFile: return "WAV file sound device";
    default: return "SDL audio";
    }
}

void PlaySystemSound(const std::vector<int16_t>& samples, uint32_t rate)
{
    BackendChoice chosen;
    {
        std::lock_guard lock(choiceLock);
        chosen = Resolve(choice);
    }
    if (chosen.backend == SoundBackend::Sdl)
        PlaySdlSystemSound(samples, rate);
}
