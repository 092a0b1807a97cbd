// The polyphase synthesis filter bank shared by all three layers: 32 subband samples in,
// 32 PCM samples out per step, with the history of one channel.
#pragma once

#include <cstdint>

class PolyphaseSynthesis {
public:
    PolyphaseSynthesis();
    void Reset();
    // subbands: 32 values; pcm receives 32 samples, written every `stride` floats (2 for
    // interleaved stereo). Full scale is 1.0.
    void Run(const float* subbands, float* pcm, int stride);

private:
    // The 64-value vectors of the last 16 steps, kept twice over (at i and i + 1024) so the
    // windowing reads one contiguous run without wrapping.
    alignas(16) float history_[2048];
    int offset_ = 0;
};
