// Decodes the sound QuickTime clips carry (8-bit unsigned "raw ", signed big-endian "twos",
// little-endian "sowt", and Apple's IMA ADPCM "ima4") into 16-bit samples with every channel
// mixed into one, for the wave-out device.
#pragma once

#include "video/clip_description.h"

#include <cstddef>
#include <cstdint>

class QuickTimeSoundDecoder {
public:
    explicit QuickTimeSoundDecoder(const SoundFormat& format) : format_(format) {}

    // Decodes `packets` whole packets (format.block_align bytes each) into packets x
    // format.frames_per_packet mono samples. `continued` tells that they follow the packets
    // decoded last: an ADPCM channel then keeps its state where the packet's header agrees.
    void Decode(const uint8_t* in, size_t packets, int16_t* mono, bool continued);

private:
    struct AdpcmChannel {
        int predictor = 0;
        int stepIndex = 0;
    };
    void DecodeImaPacket(const uint8_t* in, int channel, int32_t* sums);
    int32_t Sample(const uint8_t* in) const;

    const SoundFormat& format_;
    AdpcmChannel channels_[8];
};
