// Layers I and II: bit allocation, scale factors and quantised subband samples, then the
// polyphase synthesis.
#pragma once

#include <cstdint>

#include "audio/mpeg/mpeg_frame_header.h"
#include "audio/mpeg/polyphase_synthesis.h"

// Each decodes one whole frame (header included, header.frameBytes long) into
// samplesPerFrame * channels interleaved samples. False when the frame is damaged (an
// allocation the format forbids or a CRC mismatch); pcm then holds silence.
bool DecodeLayer1Frame(const MpegFrameHeader& header, const uint8_t* frame, PolyphaseSynthesis* synthesis,
                       float* pcm);
bool DecodeLayer2Frame(const MpegFrameHeader& header, const uint8_t* frame, PolyphaseSynthesis* synthesis,
                       float* pcm);
