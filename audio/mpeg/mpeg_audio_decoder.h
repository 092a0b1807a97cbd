// Decodes single MPEG audio frames of any version and layer into floating-point PCM, keeping
// the state that runs from frame to frame (filter-bank histories, the Layer III reservoir).
#pragma once

#include <cstdint>

#include "audio/mpeg/layer3_decoder.h"
#include "audio/mpeg/mpeg_frame_header.h"
#include "audio/mpeg/polyphase_synthesis.h"

// Most samples one frame gives: 1152 per channel, two channels.
constexpr int kMpegMaxFrameSamples = 1152 * 2;

class MpegAudioDecoder {
public:
    // Forget everything carried between frames (after a seek or a new stream).
    void Reset();
    // frame holds header.frameBytes bytes starting with the header. pcm receives
    // header.samplesPerFrame * header.channels interleaved samples, full scale 1.0.
    // False for a damaged frame (pcm is then silence).
    bool DecodeFrame(const MpegFrameHeader& header, const uint8_t* frame, float* pcm);

private:
    PolyphaseSynthesis synthesis_[2];
    Layer3Decoder layer3_;
};
