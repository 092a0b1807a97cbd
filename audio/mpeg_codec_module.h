// The engine's codec module for MPEG audio ("MPEG Audio"): MPEG-1, MPEG-2 and MPEG-2.5,
// Layers I, II and III, decoded by our own decoder into 16-bit samples.
#pragma once

#include "audio/audio_module.h"

extern const AudioCodecModule kMpegCodecModule;

// Parameters of the codec's set-parameter operation (both 0 by default).
enum {
    MPEG_PARAM_CHANNELS = 1,        // 0 both interleaved, 1 left, 2 right, 3 both mixed to one
    MPEG_PARAM_RATE_REDUCTION = 2,  // 0 full, 1 half at >= 32 kHz, 2 quarter at >= 32 kHz / half at >= 16 kHz
};
