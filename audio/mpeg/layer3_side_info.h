// Layer III side information and scale factors: what each granule of each channel says about
// its Huffman data, block type, gains and scale factors.
#pragma once

#include <cstdint>

#include "audio/mpeg/mpeg_bit_reader.h"
#include "audio/mpeg/mpeg_frame_header.h"

enum Layer3BlockType { BLOCK_NORMAL = 0, BLOCK_START = 1, BLOCK_SHORT = 2, BLOCK_STOP = 3 };

struct Layer3Granule {
    int part23Length = 0;     // bits of scale factors and Huffman data
    int bigValues = 0;        // pairs, at most 288
    int globalGain = 0;
    int scalefacCompress = 0;
    int blockType = BLOCK_NORMAL;
    bool mixedBlock = false;
    int tableSelect[3] = {};
    int subblockGain[3] = {};
    int region1Start = 0;     // sample index where region 1 begins
    int region2Start = 0;     // sample index where region 2 begins
    bool preflag = false;
    bool scalefacScale = false;
    bool count1TableB = false;
};

struct Layer3SideInfo {
    int mainDataBegin = 0;
    int granules = 0;         // 2 for MPEG-1, 1 for the lower sampling frequencies
    int scfsi[2] = {};        // MPEG-1 only: 4 bits per channel, band groups shared with granule 0
    Layer3Granule granule[2][2];  // [granule][channel]
};

// Bytes of side information after the header (and CRC).
int Layer3SideInfoBytes(const MpegFrameHeader& header);

// Reads the side information; false when it describes something the format does not allow.
bool ReadLayer3SideInfo(const MpegFrameHeader& header, MpegBitReader& reader, Layer3SideInfo* info);

struct Layer3Scalefactors {
    uint8_t longBand[22] = {};
    uint8_t shortBand[13][3] = {};
    // The intensity position that means "no intensity stereo here" per band: 7 for MPEG-1,
    // the largest value the band's field can hold for the lower sampling frequencies.
    uint8_t longIllegalPosition[22] = {};
    uint8_t shortIllegalPosition[13] = {};
};

// Reads the scale factors of one granule and channel. previous holds granule 0 of the same
// channel (MPEG-1 scale-factor sharing); intensityRight marks the right channel of an
// intensity-stereo frame of the lower sampling frequencies, which codes its factors differently.
void ReadLayer3Scalefactors(const MpegFrameHeader& header, const Layer3SideInfo& info, int granule,
                            int channel, bool intensityRight, MpegBitReader& reader,
                            const Layer3Scalefactors* previous, Layer3Scalefactors* out);
