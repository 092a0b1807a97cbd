// Which machinery the wave-out device plays through. Chosen once at start-up (the head-less
// back end picks the null device); tests pick the WAV-file device to check what was played.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class SoundBackend {
    Automatic,  // $NIMBALO_SOUND ("sdl", "null" or "wav:PATH") when set, else SDL, else null
    Sdl,        // the desktop's sound output through SDL audio
    Null,       // consumes samples at real-time pace and discards them
    WavFile,    // records every stream into a WAV file (rewritten at each open of the device)
};

// Takes effect at the next open of the device. For WavFile, `wavFilePath` is a host path and
// `pace` how fast the device consumes compared with real time (0 = as fast as it is fed; a
// looping sound then keeps the file growing, so tests stop it soon).
void SelectSoundBackend(SoundBackend backend, const std::string& wavFilePath = {}, double pace = 1.0);
SoundBackend SelectedSoundBackend();

// A short sound of the system (a beep: 16-bit mono samples) on a channel of its own, so it never
// disturbs a clip or a sound that plays. Only the desktop's sound output sounds it; the null and
// WAV-file devices have no such channel.
void PlaySystemSound(const std::vector<int16_t>& samples, uint32_t rate);
