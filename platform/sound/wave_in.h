// Sound input: the desktop's microphone through SDL audio capture, or a WAV file whose samples
// come in as if they were spoken (for tests and machines without a microphone). $NIMBALO_WAVE_IN
// chooses: "sdl", "wav:PATH" (a host path) or "none"; without it SDL capture is tried.
#pragma once

#include "platform/sound/sound_sink.h"

#include <cstdint>
#include <memory>
#include <vector>

class WaveIn {
public:
    WaveIn();
    ~WaveIn();
    WaveIn(const WaveIn&) = delete;
    WaveIn& operator=(const WaveIn&) = delete;

    // Starts capturing 16-bit mono samples; `format` tells their rate. False when there is no
    // input (no device, or a WAV file that cannot be read).
    bool Start(PcmFormat& format);
    // Moves what was captured since the last call to the end of `out`.
    void Take(std::vector<uint8_t>& out);
    void Stop();

    struct Source;

private:
    std::unique_ptr<Source> source_;
};
