#include "audio/mpeg/mpeg_frame_header.h"

namespace {

// Bitrates in kbit/s by [low sampling frequency][layer - 1][index]; index 0 is free format,
// 15 is forbidden.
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

bool IsMpegFreeFormatHeader(const uint8_t* data)
{
    MpegFrameHeader header;
    return (data[2] >> 4) == 0 && ParseMpegFrameHeader(data, &header, kMpegMinFreeFormatBytes);
}

bool ParseMpegFrameHeader(const uint8_t* data, MpegFrameHeader* header, int freeFormatBytes)
{
    if (data[0] != 0xFF || (data[1] & 0xE0) != 0xE0)
        return false;
    const int versionBits = (data[1] >> 3) & 3;
    const int layerBits = (data[1] >> 1) & 3;
    const int bitrateIndex = data[2] >> 4;
    const int rateIndex = (data[2] >> 2) & 3;
    const int emphasis = data[3] & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 15 || rateIndex == 3 || emphasis == 2)
        return false;

    MpegFrameHeader h;
    h.version = versionBits == 3 ? MpegVersion::Mpeg1 : versionBits == 2 ? MpegVersion::Mpeg2 : MpegVersion::Mpeg25;
    h.layer = 4 - layerBits;
    h.hasCrc = (data[1] & 1) == 0;
    const bool lsf = h.IsLowSamplingFrequency();
    h.sampleRateIndex = rateIndex;
    h.sampleRate = kSampleRates[int(h.version)][rateIndex];
    h.padding = (data[2] >> 1) & 1;
    h.mode = data[3] >> 6;
    h.modeExtension = (data[3] >> 4) & 3;
    h.channels = h.mode == MODE_SINGLE_CHANNEL ? 1 : 2;
    h.samplesPerFrame = h.layer == 1 ? 384 : (h.layer == 2 || !lsf) ? 1152 : 576;
    // A frame lasts samplesPerFrame / sampleRate seconds: frame bytes = kbit/s × frameFactor / sample rate.
    const int frameFactor = h.samplesPerFrame / 8 * 1000;
    const int slotBytes = h.layer == 1 ? 4 : 1;

    h.freeFormat = bitrateIndex == 0;
    if (h.freeFormat) {
        if (freeFormatBytes < kMpegMinFreeFormatBytes || freeFormatBytes + slotBytes > kMpegMaxFrameBytes ||
            freeFormatBytes % slotBytes != 0)
            return false;
        h.frameBytes = freeFormatBytes + (h.padding ? slotBytes : 0);
        h.bitrateKbps = int(int64_t(freeFormatBytes) * h.sampleRate / frameFactor);
    } else {
        h.bitrateKbps = kBitrates[lsf][h.layer - 1][bitrateIndex];
        const int unpadded = int(int64_t(h.bitrateKbps) * frameFactor / h.sampleRate);
        h.frameBytes = unpadded / slotBytes * slotBytes + (h.padding ? slotBytes : 0);
    }
    *header = h;
    return true;
}

bool SameMpegStream(const MpegFrameHeader& a, const MpegFrameHeader& b)
{
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}
