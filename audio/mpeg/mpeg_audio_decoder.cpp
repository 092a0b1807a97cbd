#include "audio/mpeg/mpeg_audio_decoder.h"

#include "audio/mpeg/layer12_decoder.h"

void MpegAudioDecoder::Reset()
{
    synthesis_[0].Reset();
    synthesis_[1].Reset();
    layer3_.Reset();
}

bool MpegAudioDecoder::DecodeFrame(const MpegFrameHeader& header, const uint8_t* frame, float* pcm)
{
    switch (header.layer) {
    case 1: return DecodeLayer1Frame(header, frame, synthesis_, pcm);
    case 2: return DecodeLayer2Frame(header, frame, synthesis_, pcm);
    default: return layer3_.DecodeFrame(header, frame, synthesis_, pcm);
    }
}
