#include "audio/mpeg/layer3_side_info.h"

#include <algorithm>
#include <iterator>

#include "audio/mpeg/layer3_band_tables.h"

namespace {

bool ReadGranule(const MpegFrameHeader& header, MpegBitReader& reader, Layer3Granule* g)
{
    const bool lsf = header.IsLowSamplingFrequency();
    g->part23Length = int(reader.Read(12));
    g->bigValues = int(reader.Read(9));
    g->globalGain = int(reader.Read(8));
    g->scalefacCompress = int(reader.Read(lsf ? 9 : 4));
    const bool windowSwitching = reader.ReadBit();
    const Layer3BandEdges& bands = Layer3Bands(int(header.version) * 3 + header.sampleRateIndex);
    bool valid = g->bigValues <= 288;
    if (windowSwitching) {
        g->blockType = int(reader.Read(2));
        g->mixedBlock = reader.ReadBit();
        for (int i = 0; i < 2; ++i)
            g->tableSelect[i] = int(reader.Read(5));
        g->tableSelect[2] = 0;
        for (int i = 0; i < 3; ++i)
            g->subblockGain[i] = int(reader.Read(3));
        // Window switching fixes the regions: region 0 covers the first 36 lines of short
        // blocks (three short bands in each window) or eight long bands, region 1 the rest.
        g->region1Start = g->blockType == BLOCK_SHORT ? 3 * bands.shortEdge[3] : bands.longEdge[8];
        g->region2Start = 576;
        valid = valid && g->blockType != BLOCK_NORMAL;
    } else {
        g->blockType = BLOCK_NORMAL;
        g->mixedBlock = false;
        for (int i = 0; i < 3; ++i)
            g->tableSelect[i] = int(reader.Read(5));
        const int region0Count = int(reader.Read(4));
        const int region1Count = int(reader.Read(3));
        g->region1Start = bands.longEdge[std::min(region0Count + 1, 22)];
        g->region2Start = bands.longEdge[std::min(region0Count + region1Count + 2, 22)];
    }
    g->preflag = lsf ? false : reader.ReadBit();
    g->scalefacScale = reader.ReadBit();
    g->count1TableB = reader.ReadBit();
    return valid;
}

// MPEG-1: bits of the first and second group of scale factors by scalefac_compress.
const int kSlen1[16] = {0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4};
const int kSlen2[16] = {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3};

void ReadMpeg1Scalefactors(const Layer3SideInfo& info, int granule, int channel, MpegBitReader& reader,
                           const Layer3Scalefactors* previous, Layer3Scalefactors* out)
{
    const Layer3Granule& g = info.granule[granule][channel];
    const int slen1 = kSlen1[g.scalefacCompress];
    const int slen2 = kSlen2[g.scalefacCompress];
    std::fill(std::begin(out->longIllegalPosition), std::end(out->longIllegalPosition), 7);
    std::fill(std::begin(out->shortIllegalPosition), std::end(out->shortIllegalPosition), 7);
    if (g.blockType == BLOCK_SHORT) {
        int band = 0;
        if (g.mixedBlock) {
            for (; band < 8; ++band)
                out->longBand[band] = uint8_t(reader.Read(slen1));
            band = 3;
        }
        for (; band < 12; ++band) {
            const int slen = band < 6 ? slen1 : slen2;
            for (int w = 0; w < 3; ++w)
                out->shortBand[band][w] = uint8_t(reader.Read(slen));
        }
        return;
    }
    // Long blocks: four groups of bands; in granule 1 a set scfsi bit reuses granule 0's group.
    static const int kGroupEdge[5] = {0, 6, 11, 16, 21};
    for (int group = 0; group < 4; ++group) {
        const bool shared = granule == 1 && previous && (info.scfsi[channel] >> (3 - group) & 1);
        const int slen = group < 2 ? slen1 : slen2;
        for (int band = kGroupEdge[group]; band < kGroupEdge[group + 1]; ++band)
            out->longBand[band] = shared ? previous->longBand[band] : uint8_t(reader.Read(slen));
    }
    out->longBand[21] = 0;
}

// Lower sampling frequencies: scalefac_compress selects four field widths and how many bands
// each width covers, in one of six layouts by block kind.
const uint8_t kLsfBandsPerPartition[6][3][4] = {
    {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},
    {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}},
    {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}},
    {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
    {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}},
    {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}},
};

void ReadLsfScalefactors(const Layer3Granule& g, bool intensityRight, MpegBitReader& reader,
                         Layer3Scalefactors* out)
{
    int slen[4] = {};
    int layout;
    int sfc = g.scalefacCompress;
    if (!intensityRight) {
        if (sfc < 400) {
            slen[0] = (sfc >> 4) / 5; slen[1] = (sfc >> 4) % 5; slen[2] = (sfc & 15) >> 2; slen[3] = sfc & 3;
            layout = 0;
        } else if (sfc < 500) {
            sfc -= 400;
            slen[0] = (sfc >> 2) / 5; slen[1] = (sfc >> 2) % 5; slen[2] = sfc & 3;
            layout = 1;
        } else {
            sfc -= 500;
            slen[0] = sfc / 3; slen[1] = sfc % 3;
            layout = 2;
        }
    } else {
        sfc >>= 1;
        if (sfc < 180) {
            slen[0] = sfc / 36; slen[1] = (sfc % 36) / 6; slen[2] = sfc % 6;
            layout = 3;
        } else if (sfc < 244) {
            sfc -= 180;
            slen[0] = (sfc & 63) >> 4; slen[1] = (sfc & 15) >> 2; slen[2] = sfc & 3;
            layout = 4;
        } else {
            sfc -= 244;
            slen[0] = sfc / 3; slen[1] = sfc % 3;
            layout = 5;
        }
    }
    const int kind = g.blockType != BLOCK_SHORT ? 0 : g.mixedBlock ? 2 : 1;
    const uint8_t* counts = kLsfBandsPerPartition[layout][kind];

    // Values in stream order with the width each was coded in; bands of short blocks are
    // stored band by band, three windows each.
    uint8_t values[39] = {};
    uint8_t widths[39] = {};
    int n = 0;
    for (int part = 0; part < 4; ++part) {
        for (int i = 0; i < counts[part] && n < 39; ++i, ++n) {
            widths[n] = uint8_t(slen[part]);
            values[n] = uint8_t(reader.Read(slen[part]));
        }
    }
    const auto illegal = [](int width) { return uint8_t((1 << width) - 1); };
    int k = 0;
    if (kind == 0) {
        for (int band = 0; band < 21; ++band, ++k) {
            out->longBand[band] = values[k];
            out->longIllegalPosition[band] = illegal(widths[k]);
        }
        out->longBand[21] = 0;
        out->longIllegalPosition[21] = out->longIllegalPosition[20];
        return;
    }
    int band = 0;
    if (kind == 2) {
        for (; band < 6; ++band, ++k) {
            out->longBand[band] = values[k];
            out->longIllegalPosition[band] = illegal(widths[k]);
        }
        band = 3;
    }
    for (; band < 12; ++band) {
        for (int w = 0; w < 3; ++w, ++k)
            out->shortBand[band][w] = values[k];
        out->shortIllegalPosition[band] = illegal(widths[k - 1]);
    }
    out->shortIllegalPosition[12] = out->shortIllegalPosition[11];
}

}  // namespace

int Layer3SideInfoBytes(const MpegFrameHeader& header)
{
    if (header.IsLowSamplingFrequency())
        return header.channels == 1 ? 9 : 17;
    return header.channels == 1 ? 17 : 32;
}

bool ReadLayer3SideInfo(const MpegFrameHeader& header, MpegBitReader& reader, Layer3SideInfo* info)
{
    const bool lsf = header.IsLowSamplingFrequency();
    const int channels = header.channels;
    info->mainDataBegin = int(reader.Read(lsf ? 8 : 9));
    reader.Skip(lsf ? (channels == 1 ? 1 : 2) : (channels == 1 ? 5 : 3));
    info->granules = lsf ? 1 : 2;
    if (!lsf) {
        for (int ch = 0; ch < channels; ++ch)
            info->scfsi[ch] = int(reader.Read(4));
    }
    bool valid = true;
    for (int gr = 0; gr < info->granules; ++gr)
        for (int ch = 0; ch < channels; ++ch)
            valid = ReadGranule(header, reader, &info->granule[gr][ch]) && valid;
    if (lsf) {
        // The lower sampling frequencies have no preflag bit: the largest scalefac_compress
        // values imply it, except in the right channel of intensity stereo.
        const bool intensity = header.mode == MODE_JOINT_STEREO && (header.modeExtension & 1);
        for (int ch = 0; ch < channels; ++ch) {
            Layer3Granule& g = info->granule[0][ch];
            g.preflag = g.scalefacCompress >= 500 && !(intensity && ch == 1);
        }
    }
    return valid;
}

void ReadLayer3Scalefactors(const MpegFrameHeader& header, const Layer3SideInfo& info, int granule,
                            int channel, bool intensityRight, MpegBitReader& reader,
                            const Layer3Scalefactors* previous, Layer3Scalefactors* out)
{
    *out = Layer3Scalefactors();
    if (header.IsLowSamplingFrequency())
        ReadLsfScalefactors(info.granule[granule][channel], intensityRight, reader, out);
    else
        ReadMpeg1Scalefactors(info, granule, channel, reader, previous, out);
}
