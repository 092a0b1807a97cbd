#include "audio/mpeg/mpeg_frame_header.h"

namespace {

// Bitrates in kbit/s by [low sampling frequency][layer - 1][index]; index 0 (free format) and
// 15 are not decoded.
const int kBitrates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};

const int kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

}  // namespace

bool ParseMpegFrameHeader(const uint8_t* data, MpegFrameHeader* header)
{
    if (data[0] != 0xFF || (data[1] & 0xE0) != 0xE0)
        return false;
    const int versionBits = (data[1] >> 3) & 3;
    const int layerBits = (data[1] >> 1) & 3;
    const int bitrateIndex = data[2] >> 4;
    const int rateIndex = (data[2] >> 2) & 3;
    const int emphasis = data[3] & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3 || emphasis == 2)
        return false;

    MpegFrameHeader h;
    h.version = versionBits == 3 ? MpegVersion::Mpeg1 : versionBits == 2 ? MpegVersion::Mpeg2 : MpegVersion::Mpeg25;
    h.layer = 4 - layerBits;
    h.hasCrc = (data[1] & 1) == 0;
    const bool lsf = h.IsLowSamplingFrequency();
    h.bitrateKbps = kBitrates[lsf][h.layer - 1][bitrateIndex];
    h.sampleRateIndex = rateIndex;
    h.sampleRate = kSampleRates[int(h.version)][rateIndex];
    h.padding = (data[2] >> 1) & 1;
    h.mode = data[3] >> 6;
    h.modeExtension = (data[3] >> 4) & 3;
    h.channels = h.mode == MODE_SINGLE_CHANNEL ? 1 : 2;

    const int bitrate = h.bitrateKbps * 1000;
    if (h.layer == 1) {
        h.samplesPerFrame = 384;
        h.frameBytes = (12 * bitrate / h.sampleRate + h.padding) * 4;
    } else if (h.layer == 2 || !lsf) {
        h.samplesPerFrame = 1152;
        h.frameBytes = 144 * bitrate / h.sampleRate + h.padding;
    } else {
        h.samplesPerFrame = 576;
        h.frameBytes = 72 * bitrate / h.sampleRate + h.padding;
    }
    *header = h;
    return true;
}

bool SameMpegStream(const MpegFrameHeader& a, const MpegFrameHeader& b)
{
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}
