// The four-byte MPEG audio frame header: parsed, checked for impossible fields, and the frame
// length and sample counts derived from it.
#pragma once

#include <cstdint>

enum class MpegVersion { Mpeg1, Mpeg2, Mpeg25 };

enum MpegChannelMode { MODE_STEREO = 0, MODE_JOINT_STEREO = 1, MODE_DUAL_CHANNEL = 2, MODE_SINGLE_CHANNEL = 3 };

struct MpegFrameHeader {
    MpegVersion version = MpegVersion::Mpeg1;
    int layer = 0;             // 1..3
    bool hasCrc = false;
    int bitrateKbps = 0;       // for free format, the rate its frame length gives
    bool freeFormat = false;   // bitrate index 0: the frame length is the stream's own
    int sampleRate = 0;
    int sampleRateIndex = 0;   // 0..2 inside the version
    bool padding = false;
    int mode = MODE_STEREO;
    int modeExtension = 0;
    int channels = 0;
    int frameBytes = 0;        // header, CRC and data
    int samplesPerFrame = 0;   // per channel

    bool IsLowSamplingFrequency() const { return version != MpegVersion::Mpeg1; }
};

constexpr int kMpegHeaderBytes = 4;
// Largest frame: Layer II at 160 kbit/s and 8 kHz (MPEG-2.5), 144 * 160000 / 8000 + 1 padding
// byte = 2881 bytes. (Layer II at 384 kbit/s and 32 kHz needs 1729, Layer I at most 1540.)
constexpr int kMpegMaxFrameBytes = 2881;

// Free-format frames are at least long enough for the header, the CRC and the largest side
// information (38 bytes, rounded up to Layer I's four-byte slots), and at most as long as the
// longest frame of a fixed bitrate.
constexpr int kMpegMinFreeFormatBytes = 40;

// Reads the header at data[0..3]. Returns false for anything that is not a decodable header:
// no sync, reserved version, layer, sample rate or emphasis, bitrate index 15. A free-format
// header (bitrate index 0) is decodable only once its stream's frame length is known:
// freeFormatBytes is that length without the padding slot, 0 while unknown.
bool ParseMpegFrameHeader(const uint8_t* data, MpegFrameHeader* header, int freeFormatBytes = 0);

// True when data[0..3] is a valid header in every field but the bitrate, which is free format.
bool IsMpegFreeFormatHeader(const uint8_t* data);

// Two headers belong to the same stream when version, layer and sample rate agree; used to
// tell a real next frame from a stray sync pattern in the data.
bool SameMpegStream(const MpegFrameHeader& a, const MpegFrameHeader& b);
