// Layer III frame decoding: bit reservoir, scale factors and Huffman data per granule,
// requantisation, stereo processing, reordering and alias reduction, then the hybrid and
// polyphase filter banks.
#pragma once

#include <cstdint>

#include "audio/mpeg/layer3_hybrid_synthesis.h"
#include "audio/mpeg/layer3_side_info.h"
#include "audio/mpeg/mpeg_frame_header.h"
#include "audio/mpeg/polyphase_synthesis.h"

// One channel of one granule, from Huffman values to the reordered, alias-reduced spectrum.
struct Layer3ChannelSpectrum {
    int values[576 + 4];   // Huffman output (room for one quadruple past the end)
    float lines[576];
    int nonzeroEnd = 0;    // lines at and above this index are zero
};

class Layer3Decoder {
public:
    void Reset();
    // frame: the whole frame (header included), header.frameBytes long. pcm receives
    // samplesPerFrame * channels interleaved samples. Returns false when the frame is damaged;
    // pcm then holds silence, and its main data still enters the reservoir.
    bool DecodeFrame(const MpegFrameHeader& header, const uint8_t* frame, PolyphaseSynthesis* synthesis,
                     float* pcm);

private:
    void DecodeGranule(const MpegFrameHeader& header, const Layer3SideInfo& info, int granule,
                       const uint8_t* mainData, int mainDataBytes, PolyphaseSynthesis* synthesis, float* pcm);
    void KeepReservoir(const uint8_t* mainData, int bytes);

    // The reservoir keeps the last 511 bytes of main data, the furthest back main_data_begin
    // can point (9 bits).
    static constexpr int kReservoirBytes = 511;
    uint8_t reservoir_[kReservoirBytes] = {};
    int reservoirFill_ = 0;
    Layer3Scalefactors scalefactors_[2][2];   // [granule][channel]
    Layer3HybridSynthesis hybrid_[2];
    Layer3ChannelSpectrum spectrum_[2];
};
