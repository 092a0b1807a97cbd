#include "video/quicktime_sound.h"

#include "video/codec_code.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kImaSamplesPerPacket = 64;
constexpr int kImaPacketBytes = 34;
constexpr int kMaxStepIndex = 88;

constexpr int16_t kStepTable[kMaxStepIndex + 1] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int8_t kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// The predictor a packet header may differ by and still be taken as the continuation of the
// previous packet (it stores the predictor with its low 7 bits dropped).
constexpr int kHeaderTolerance = 0x7F;

}  // namespace

void QuickTimeSoundDecoder::DecodeImaPacket(const uint8_t* in, int channel, int32_t* sums)
{
    AdpcmChannel& state = channels_[channel];
    const int header = int16_t(uint16_t(in[0] << 8 | in[1]));
    const int predictor = header & ~0x7F;
    const int stepIndex = std::min(header & 0x7F, kMaxStepIndex);
    if (state.stepIndex != stepIndex || std::abs(predictor - state.predictor) > kHeaderTolerance) {
        state.predictor = predictor;
        state.stepIndex = stepIndex;
    }
    for (int i = 0; i < kImaSamplesPerPacket; ++i) {
        const int nibble = (in[2 + i / 2] >> (i % 2 ? 4 : 0)) & 0xF;
        const int step = kStepTable[state.stepIndex];
        int difference = step >> 3;
        if (nibble & 4) difference += step;
        if (nibble & 2) difference += step >> 1;
        if (nibble & 1) difference += step >> 2;
        const int value = nibble & 8 ? state.predictor - difference : state.predictor + difference;
        state.predictor = std::clamp(value, -32768, 32767);
        state.stepIndex = std::clamp(state.stepIndex + kIndexTable[nibble], 0, kMaxStepIndex);
        sums[i] += state.predictor;
    }
}

int32_t QuickTimeSoundDecoder::Sample(const uint8_t* in) const
{
    const uint32_t code = UpperCaseCode(reinterpret_cast<const uint8_t*>(&format_.code));
    if (format_.bits_per_sample == 8) return code == CodecCode("RAW ") ? (in[0] - 128) * 256 : int8_t(in[0]) * 256;
    if (code == CodecCode("SOWT")) return int16_t(uint16_t(in[0] | in[1] << 8));
    return int16_t(uint16_t(in[0] << 8 | in[1]));
}

void QuickTimeSoundDecoder::Decode(const uint8_t* in, size_t packets, int16_t* mono, bool continued)
{
    const int channels = std::clamp<int>(format_.channels, 1, 8);
    const uint32_t code = UpperCaseCode(reinterpret_cast<const uint8_t*>(&format_.code));
    if (code == CodecCode("IMA4")) {
        if (!continued)
            for (AdpcmChannel& state : channels_) state = {};
        int32_t sums[kImaSamplesPerPacket];
        for (size_t p = 0; p < packets; ++p) {
            std::fill(sums, sums + kImaSamplesPerPacket, 0);
            for (int c = 0; c < channels; ++c) DecodeImaPacket(in + (p * channels + c) * kImaPacketBytes, c, sums);
            for (int i = 0; i < kImaSamplesPerPacket; ++i) mono[p * kImaSamplesPerPacket + i] = int16_t(sums[i] / channels);
        }
        return;
    }
    const size_t bytes = format_.bits_per_sample / 8;
    for (size_t frame = 0; frame < packets; ++frame) {
        int32_t sum = 0;
        for (int c = 0; c < channels; ++c) sum += Sample(in + (frame * channels + c) * bytes);
        mono[frame] = int16_t(sum / channels);
    }
}
