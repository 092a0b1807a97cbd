#include <algorithm>

#include "audio/mpeg/layer12_decoder.h"
#include "audio/mpeg/layer12_quantisation.h"
#include "audio/mpeg/mpeg_bit_reader.h"
#include "audio/mpeg/mpeg_crc.h"

namespace {

// A quantiser class: its number of steps, and the bits of one code. Classes of 3, 5 and 9
// steps pack three samples into one code ("grouping").
struct QuantiserClass {
    unsigned steps;
    int bits;
    bool grouped;
};

const QuantiserClass kClasses[17] = {
    {3, 5, true}, {5, 7, true}, {7, 3, false}, {9, 10, true}, {15, 4, false}, {31, 5, false},
    {63, 6, false}, {127, 7, false}, {255, 8, false}, {511, 9, false}, {1023, 10, false},
    {2047, 11, false}, {4095, 12, false}, {8191, 13, false}, {16383, 14, false},
    {32767, 15, false}, {65535, 16, false},
};

// Allocation rows: the bits of the allocation field and, for each allocation value 1.., the
// quantiser class (index into kClasses).
struct AllocationRow {
    int fieldBits;
    int classes[15];
};

const AllocationRow kRowWide4 = {4, {0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
const AllocationRow kRowMid4 = {4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16}};
const AllocationRow kRowMid3 = {3, {0, 1, 2, 3, 4, 5, 16}};
const AllocationRow kRowHigh2 = {2, {0, 1, 16}};
const AllocationRow kRowLow4 = {4, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
const AllocationRow kRowLow3 = {3, {0, 1, 3, 4, 5, 6, 7}};
const AllocationRow kRowLsf4 = {4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}};
const AllocationRow kRowLsf2 = {2, {0, 1, 3}};

// The allocation tables: how many subbands are coded and which row each subband uses.
struct AllocationTable {
    int subbands;
    const AllocationRow* row[32];
};

AllocationTable MakeTable(int subbands, std::initializer_list<std::pair<int, const AllocationRow*>> spans)
{
    AllocationTable table{subbands, {}};
    int sb = 0;
    for (const auto& [count, row] : spans)
        for (int i = 0; i < count; ++i)
            table.row[sb++] = row;
    return table;
}

// MPEG-1 at high rates per channel (27 or 30 subbands), at low rates (8 or 12), and the one
// table of the lower sampling frequencies.
const AllocationTable kHighRate27 = MakeTable(27, {{3, &kRowWide4}, {8, &kRowMid4}, {12, &kRowMid3}, {4, &kRowHigh2}});
const AllocationTable kHighRate30 = MakeTable(30, {{3, &kRowWide4}, {8, &kRowMid4}, {12, &kRowMid3}, {7, &kRowHigh2}});
const AllocationTable kLowRate8 = MakeTable(8, {{2, &kRowLow4}, {6, &kRowLow3}});
const AllocationTable kLowRate12 = MakeTable(12, {{2, &kRowLow4}, {10, &kRowLow3}});
const AllocationTable kLowSamplingFrequency = MakeTable(30, {{4, &kRowLsf4}, {7, &kRowLow3}, {19, &kRowLsf2}});

const AllocationTable& ChooseTable(const MpegFrameHeader& header)
{
    if (header.IsLowSamplingFrequency())
        return kLowSamplingFrequency;
    const int perChannel = header.bitrateKbps / header.channels;
    const int rate = header.sampleRate;
    if (rate == 48000 ? perChannel >= 56 : (perChannel >= 56 && perChannel <= 80))
        return kHighRate27;
    if (rate != 48000 && perChannel >= 96)
        return kHighRate30;
    return rate != 32000 ? kLowRate8 : kLowRate12;
}

void ReadCodes(MpegBitReader& reader, const QuantiserClass& q, unsigned codes[3])
{
    if (q.grouped) {
        unsigned group = reader.Read(q.bits);
        for (int i = 0; i < 3; ++i) {
            codes[i] = group % q.steps;
            group /= q.steps;
        }
    } else {
        for (int i = 0; i < 3; ++i)
            codes[i] = reader.Read(q.bits);
    }
}

}  // namespace

bool DecodeLayer2Frame(const MpegFrameHeader& header, const uint8_t* frame, PolyphaseSynthesis* synthesis,
                       float* pcm)
{
    const int channels = header.channels;
    std::fill(pcm, pcm + 1152 * channels, 0.0f);
    const AllocationTable& table = ChooseTable(header);
    const int limit = table.subbands;
    const int bound = header.mode == MODE_JOINT_STEREO ? std::min(4 * (header.modeExtension + 1), limit) : limit;
    const int dataOffset = kMpegHeaderBytes + (header.hasCrc ? 2 : 0);
    MpegBitReader reader(frame + dataOffset, size_t(header.frameBytes - dataOffset));

    // Quantiser class per channel and subband, -1 when nothing is transmitted.
    int quantiser[2][32];
    std::fill(&quantiser[0][0], &quantiser[0][0] + 64, -1);
    for (int sb = 0; sb < limit; ++sb) {
        const AllocationRow& row = *table.row[sb];
        for (int ch = 0; ch < channels; ++ch) {
            if (sb >= bound && ch == 1) {
                quantiser[1][sb] = quantiser[0][sb];
                continue;
            }
            const int allocation = int(reader.Read(row.fieldBits));
            quantiser[ch][sb] = allocation == 0 ? -1 : row.classes[allocation - 1];
        }
    }
    int scfsi[2][32] = {};
    for (int sb = 0; sb < limit; ++sb)
        for (int ch = 0; ch < channels; ++ch)
            if (quantiser[ch][sb] >= 0)
                scfsi[ch][sb] = int(reader.Read(2));
    if (header.hasCrc && !MpegFrameCrcMatches(frame, int(reader.Position())))
        return false;

    // Three scale factors per subband, one for each third of the frame; the selection info
    // says which of them are sent and which repeat.
    float scale[2][32][3] = {};
    for (int sb = 0; sb < limit; ++sb) {
        for (int ch = 0; ch < channels; ++ch) {
            if (quantiser[ch][sb] < 0)
                continue;
            float* s = scale[ch][sb];
            switch (scfsi[ch][sb]) {
            case 0: s[0] = Layer12Scalefactor(int(reader.Read(6)));
                    s[1] = Layer12Scalefactor(int(reader.Read(6)));
                    s[2] = Layer12Scalefactor(int(reader.Read(6))); break;
            case 1: s[0] = s[1] = Layer12Scalefactor(int(reader.Read(6)));
                    s[2] = Layer12Scalefactor(int(reader.Read(6))); break;
            case 2: s[0] = s[1] = s[2] = Layer12Scalefactor(int(reader.Read(6))); break;
            default: s[0] = Layer12Scalefactor(int(reader.Read(6)));
                     s[1] = s[2] = Layer12Scalefactor(int(reader.Read(6))); break;
            }
        }
    }

    for (int group = 0; group < 12; ++group) {
        const int part = group / 4;
        float subbands[2][3][32] = {};
        for (int sb = 0; sb < limit; ++sb) {
            for (int ch = 0; ch < channels; ++ch) {
                const int q = quantiser[ch][sb];
                if (q < 0 || (sb >= bound && ch == 1))
                    continue;
                const QuantiserClass& qc = kClasses[q];
                unsigned codes[3];
                ReadCodes(reader, qc, codes);
                for (int i = 0; i < 3; ++i) {
                    const float value = Layer12Dequantise(codes[i], qc.steps);
                    subbands[ch][i][sb] = value * scale[ch][sb][part];
                    if (sb >= bound && channels == 2)
                        subbands[1][i][sb] = value * scale[1][sb][part];
                }
            }
        }
        for (int i = 0; i < 3; ++i)
            for (int ch = 0; ch < channels; ++ch)
                synthesis[ch].Run(subbands[ch][i], pcm + (group * 3 + i) * 32 * channels + ch, channels);
    }
    return true;
}
