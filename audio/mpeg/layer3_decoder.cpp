#include "audio/mpeg/layer3_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/mpeg/layer3_band_tables.h"
#include "audio/mpeg/layer3_huffman.h"
#include "audio/mpeg/layer3_stereo.h"
#include "audio/mpeg/mpeg_bit_reader.h"
#include "audio/mpeg/mpeg_crc.h"

namespace {

// |value|^(4/3) for every magnitude a granule can code: 15 plus 13 linbits.
constexpr int kMaxMagnitude = 15 + 8191;

struct PowerTables {
    float pow43[kMaxMagnitude + 1];
    PowerTables()
    {
        for (int i = 0; i <= kMaxMagnitude; ++i)
            pow43[i] = float(std::pow(double(i), 4.0 / 3.0));
    }
};

const PowerTables& Powers()
{
    static const PowerTables tables;
    return tables;
}

// Huffman data of one granule and channel, ending at endBit.
int DecodeSpectrumValues(MpegBitReader& reader, const Layer3Granule& g, size_t endBit, int* values)
{
    const int bigEnd = std::min(2 * g.bigValues, 576);
    const int region1 = std::min(g.region1Start, bigEnd);
    const int region2 = std::min(std::max(g.region2Start, region1), bigEnd);
    DecodeHuffmanPairs(reader, g.tableSelect[0], region1 / 2, values);
    DecodeHuffmanPairs(reader, g.tableSelect[1], (region2 - region1) / 2, values + region1);
    DecodeHuffmanPairs(reader, g.tableSelect[2], (bigEnd - region2) / 2, values + region2);
    const int end = DecodeHuffmanQuads(reader, g.count1TableB, endBit, bigEnd, values);
    std::fill(values + end, values + 576, 0);
    return end;
}

inline void ScaleLines(const int* values, float* lines, int from, int to, float scale)
{
    const float* pow43 = Powers().pow43;
    for (int i = from; i < to; ++i) {
        const int v = values[i];
        const float magnitude = pow43[std::min(std::abs(v), kMaxMagnitude)] * scale;
        lines[i] = v < 0 ? -magnitude : magnitude;
    }
}

// Requantisation: line = sign * |value|^(4/3) * 2^(q / 4), where q in quarter steps combines the
// global gain, the sub-block gain of short windows and the band's scale factor.
void Requantise(const Layer3Granule& g, const Layer3Scalefactors& sf, const Layer3BandEdges& bands,
                Layer3ChannelSpectrum* s)
{
    std::fill(s->lines, s->lines + 576, 0.0f);
    const int end = s->nonzeroEnd;
    const int shift = g.scalefacScale ? 4 : 2;
    const int base = g.globalGain - 210;
    int shortFrom = 0;   // first short band
    int longTo = 22;     // long bands below this
    if (g.blockType == BLOCK_SHORT) {
        longTo = g.mixedBlock ? (bands.longEdge[8] <= 36 ? 8 : 6) : 0;
        shortFrom = g.mixedBlock ? 3 : 0;
    }
    for (int band = 0; band < longTo; ++band) {
        const int from = bands.longEdge[band];
        const int to = std::min(bands.longEdge[band + 1], end);
        if (from >= to)
            break;
        const int factor = sf.longBand[band] + (g.preflag ? kLayer3Pretab[band] : 0);
        ScaleLines(s->values, s->lines, from, to, float(std::exp2((base - shift * factor) / 4.0)));
    }
    if (g.blockType != BLOCK_SHORT)
        return;
    for (int band = shortFrom; band < 13; ++band) {
        const int width = bands.shortEdge[band + 1] - bands.shortEdge[band];
        for (int w = 0; w < 3; ++w) {
            const int from = 3 * bands.shortEdge[band] + w * width;
            const int to = std::min(from + width, end);
            if (from >= to)
                continue;
            const int factor = band < 12 ? sf.shortBand[band][w] : 0;
            const int q = base - 8 * g.subblockGain[w] - shift * factor;
            ScaleLines(s->values, s->lines, from, to, float(std::exp2(q / 4.0)));
        }
    }
}

// Short windows arrive band by band, window after window; the transform wants each line's
// three windows side by side: line k of window w goes to 3k + w within the band's span.
void ReorderShortBlocks(const Layer3Granule& g, const Layer3BandEdges& bands, float* lines)
{
    if (g.blockType != BLOCK_SHORT)
        return;
    float reordered[576];
    const int firstBand = g.mixedBlock ? 3 : 0;
    const int start = 3 * bands.shortEdge[firstBand];
    for (int band = firstBand; band < 13; ++band) {
        const int edge = bands.shortEdge[band];
        const int width = bands.shortEdge[band + 1] - edge;
        for (int w = 0; w < 3; ++w)
            for (int k = 0; k < width; ++k)
                reordered[3 * (edge + k) + w] = lines[3 * edge + w * width + k];
    }
    std::memcpy(lines + start, reordered + start, (576 - start) * sizeof(float));
}

struct AliasCoefficients {
    float cs[8], ca[8];
    AliasCoefficients()
    {
        static const double kC[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
        for (int i = 0; i < 8; ++i) {
            const double root = std::sqrt(1.0 + kC[i] * kC[i]);
            cs[i] = float(1.0 / root);
            ca[i] = float(kC[i] / root);
        }
    }
};

// Butterflies across the subband borders of long blocks (only the first border in mixed
// blocks, none in pure short blocks) undo the aliasing of the analysis filter bank.
void ReduceAliasing(const Layer3Granule& g, Layer3ChannelSpectrum* s)
{
    static const AliasCoefficients k;
    int borders;
    if (g.blockType == BLOCK_SHORT)
        borders = g.mixedBlock ? 1 : 0;
    else
        borders = std::min(31, (s->nonzeroEnd + 17) / 18);
    for (int sb = 1; sb <= borders; ++sb) {
        float* line = s->lines + 18 * sb;
        for (int i = 0; i < 8; ++i) {
            const float up = line[-1 - i];
            const float down = line[i];
            line[-1 - i] = up * k.cs[i] - down * k.ca[i];
            line[i] = down * k.cs[i] + up * k.ca[i];
        }
    }
    if (borders > 0)
        s->nonzeroEnd = std::min(576, std::max(s->nonzeroEnd, 18 * borders + 8));
}

}  // namespace

void Layer3Decoder::Reset()
{
    reservoirFill_ = 0;
    hybrid_[0].Reset();
    hybrid_[1].Reset();
}

void Layer3Decoder::KeepReservoir(const uint8_t* mainData, int bytes)
{
    // mainData may start inside reservoir_ (the frame's data follows the older bytes).
    const int keep = std::min(bytes, kReservoirBytes);
    std::memmove(reservoir_, mainData + bytes - keep, size_t(keep));
    reservoirFill_ = keep;
}

bool Layer3Decoder::DecodeFrame(const MpegFrameHeader& header, const uint8_t* frame,
                                PolyphaseSynthesis* synthesis, float* pcm)
{
    const int channels = header.channels;
    std::fill(pcm, pcm + header.samplesPerFrame * channels, 0.0f);

    const int sideOffset = kMpegHeaderBytes + (header.hasCrc ? 2 : 0);
    const int sideBytes = Layer3SideInfoBytes(header);
    const int frameDataBytes = header.frameBytes - sideOffset - sideBytes;
    if (frameDataBytes < 0)
        return false;
    MpegBitReader sideReader(frame + sideOffset, size_t(sideBytes));
    Layer3SideInfo info;
    bool valid = ReadLayer3SideInfo(header, sideReader, &info);
    if (header.hasCrc)
        valid = valid && MpegFrameCrcMatches(frame, sideBytes * 8);

    // The granules' data starts main_data_begin bytes back in the reservoir and runs on into
    // this frame: at most 511 + 2881 bytes.
    uint8_t buffer[kReservoirBytes + kMpegMaxFrameBytes];
    std::memcpy(buffer, reservoir_, size_t(reservoirFill_));
    std::memcpy(buffer + reservoirFill_, frame + sideOffset + sideBytes, size_t(frameDataBytes));
    const int total = reservoirFill_ + frameDataBytes;
    const bool reachable = info.mainDataBegin <= reservoirFill_;
    if (valid && reachable) {
        const uint8_t* mainData = buffer + reservoirFill_ - info.mainDataBegin;
        const int mainBytes = total - (reservoirFill_ - info.mainDataBegin);
        for (int gr = 0; gr < info.granules; ++gr)
            DecodeGranule(header, info, gr, mainData, mainBytes, synthesis, pcm + gr * 576 * channels);
    }
    KeepReservoir(buffer, total);
    // A frame whose data lies before the start of what we have (the first frames after a
    // seek or a cut) plays as silence; it is not damage.
    return valid;
}

void Layer3Decoder::DecodeGranule(const MpegFrameHeader& header, const Layer3SideInfo& info, int granule,
                                  const uint8_t* mainData, int mainDataBytes, PolyphaseSynthesis* synthesis,
                                  float* pcm)
{
    const int channels = header.channels;
    const Layer3BandEdges& bands = Layer3Bands(int(header.version) * 3 + header.sampleRateIndex);
    const bool intensityStereo = header.mode == MODE_JOINT_STEREO && (header.modeExtension & 1);
    const bool midSide = header.mode == MODE_JOINT_STEREO && (header.modeExtension & 2);

    MpegBitReader reader(mainData, size_t(mainDataBytes));
    size_t start = 0;
    for (int gr = 0; gr < granule; ++gr)
        for (int ch = 0; ch < channels; ++ch)
            start += size_t(info.granule[gr][ch].part23Length);

    Layer3ChannelSpectrum* spectrum = spectrum_;
    for (int ch = 0; ch < channels; ++ch) {
        const Layer3Granule& g = info.granule[granule][ch];
        const size_t end = start + size_t(g.part23Length);
        reader.SetPosition(start);
        ReadLayer3Scalefactors(header, info, granule, ch, intensityStereo && ch == 1, reader,
                               granule == 1 ? &scalefactors_[0][ch] : nullptr, &scalefactors_[granule][ch]);
        Layer3ChannelSpectrum& s = spectrum[ch];
        s.nonzeroEnd = DecodeSpectrumValues(reader, g, end, s.values);
        Requantise(g, scalefactors_[granule][ch], bands, &s);
        start = end;
    }

    if (channels == 2 && (midSide || intensityStereo)) {
        float* left = spectrum[0].lines;
        float* right = spectrum[1].lines;
        if (intensityStereo) {
            const Layer3StereoGranule stereo{header, info.granule[granule][1], scalefactors_[granule][1],
                                             bands, midSide};
            Layer3IntensityStereo(stereo, left, right);
            spectrum[0].nonzeroEnd = spectrum[1].nonzeroEnd = 576;
        } else {
            const int end = std::max(spectrum[0].nonzeroEnd, spectrum[1].nonzeroEnd);
            Layer3MidSide(left, right, 0, end);
            spectrum[0].nonzeroEnd = spectrum[1].nonzeroEnd = end;
        }
    }

    for (int ch = 0; ch < channels; ++ch) {
        const Layer3Granule& g = info.granule[granule][ch];
        Layer3ChannelSpectrum& s = spectrum[ch];
        if (g.blockType == BLOCK_SHORT)
            s.nonzeroEnd = 576;   // reordering moves lines across the whole span
        ReorderShortBlocks(g, bands, s.lines);
        ReduceAliasing(g, &s);
        float subbandSamples[18][32];
        hybrid_[ch].Run(s.lines, (s.nonzeroEnd + 17) / 18, g.blockType, g.mixedBlock, subbandSamples);
        for (int t = 0; t < 18; ++t)
            synthesis[ch].Run(subbandSamples[t], pcm + t * 32 * channels + ch, channels);
    }
}
