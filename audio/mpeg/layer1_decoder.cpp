#include <algorithm>

#include "audio/mpeg/layer12_decoder.h"
#include "audio/mpeg/layer12_quantisation.h"
#include "audio/mpeg/mpeg_bit_reader.h"
#include "audio/mpeg/mpeg_crc.h"

bool DecodeLayer1Frame(const MpegFrameHeader& header, const uint8_t* frame, PolyphaseSynthesis* synthesis,
                       float* pcm)
{
    const int channels = header.channels;
    std::fill(pcm, pcm + 384 * channels, 0.0f);
    // Joint stereo codes the subbands from `bound` on once for both channels.
    const int bound = header.mode == MODE_JOINT_STEREO ? 4 * (header.modeExtension + 1) : 32;
    const int dataOffset = kMpegHeaderBytes + (header.hasCrc ? 2 : 0);
    MpegBitReader reader(frame + dataOffset, size_t(header.frameBytes - dataOffset));

    int bits[2][32] = {};   // bits per sample, 0 = subband not transmitted
    for (int sb = 0; sb < 32; ++sb) {
        for (int ch = 0; ch < channels; ++ch) {
            if (sb >= bound && ch == 1) {
                bits[1][sb] = bits[0][sb];
                continue;
            }
            const int allocation = int(reader.Read(4));
            if (allocation == 15)
                return false;
            bits[ch][sb] = allocation == 0 ? 0 : allocation + 1;
        }
    }
    if (header.hasCrc) {
        const int allocationBits = 4 * (channels == 2 ? bound * 2 + (32 - bound) : 32);
        if (!MpegFrameCrcMatches(frame, std::min(allocationBits, 4 * 64)))
            return false;
    }
    float scale[2][32] = {};
    for (int sb = 0; sb < 32; ++sb)
        for (int ch = 0; ch < channels; ++ch)
            if (bits[ch][sb])
                scale[ch][sb] = Layer12Scalefactor(int(reader.Read(6)));

    for (int slot = 0; slot < 12; ++slot) {
        float subbands[2][32] = {};
        for (int sb = 0; sb < 32; ++sb) {
            if (sb < bound) {
                for (int ch = 0; ch < channels; ++ch)
                    if (const int nb = bits[ch][sb])
                        subbands[ch][sb] = Layer12Dequantise(reader.Read(nb), (1u << nb) - 1) * scale[ch][sb];
            } else if (const int nb = bits[0][sb]) {
                const float shared = Layer12Dequantise(reader.Read(nb), (1u << nb) - 1);
                for (int ch = 0; ch < channels; ++ch)
                    subbands[ch][sb] = shared * scale[ch][sb];
            }
        }
        for (int ch = 0; ch < channels; ++ch)
            synthesis[ch].Run(subbands[ch], pcm + slot * 32 * channels + ch, channels);
    }
    return true;
}
