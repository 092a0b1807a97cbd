#include "audio/mpeg/layer3_hybrid_synthesis.h"

#include <cmath>
#include <cstring>

#include "audio/mpeg/layer3_side_info.h"

namespace {

struct ImdctTables {
    // DCT-IV of 18 points, c[j] = sum_k X[k] cos(pi (2j + 1)(2k + 1) / 72), as a matrix
    // stored by input k (column after column, padded to 20) so the transform adds whole
    // columns at a time.
    alignas(16) float dct18[18][20];
    // 12-point inverse MDCT of the short blocks, x[i] = sum_k X[k] cos(pi (2i + 7)(2k + 1) / 24).
    float imdct12[12][6];
    float window[4][36];   // by block type; the short entry holds the 12-point window
    ImdctTables()
    {
        for (int j = 0; j < 18; ++j)
            for (int k = 0; k < 18; ++k)
                dct18[k][j] = float(std::cos(M_PI * (2 * j + 1) * (2 * k + 1) / 72.0));
        for (int i = 0; i < 12; ++i)
            for (int k = 0; k < 6; ++k)
                imdct12[i][k] = float(std::cos(M_PI * (2 * i + 7) * (2 * k + 1) / 24.0));
        for (int i = 0; i < 36; ++i)
            window[BLOCK_NORMAL][i] = float(std::sin(M_PI / 36 * (i + 0.5)));
        for (int i = 0; i < 36; ++i) {
            double start, stop;
            if (i < 18) start = std::sin(M_PI / 36 * (i + 0.5));
            else if (i < 24) start = 1.0;
            else if (i < 30) start = std::sin(M_PI / 12 * (i - 18 + 0.5));
            else start = 0.0;
            if (i < 6) stop = 0.0;
            else if (i < 12) stop = std::sin(M_PI / 12 * (i - 6 + 0.5));
            else if (i < 18) stop = 1.0;
            else stop = std::sin(M_PI / 36 * (i + 0.5));
            window[BLOCK_START][i] = float(start);
            window[BLOCK_STOP][i] = float(stop);
            window[BLOCK_SHORT][i] = i < 12 ? float(std::sin(M_PI / 12 * (i + 0.5))) : 0.0f;
        }
    }
};

const ImdctTables& Tables()
{
    static const ImdctTables tables;
    return tables;
}

// 36-point inverse MDCT, x[i] = sum_k X[k] cos(pi (2i + 19)(2k + 1) / 72), from the 18-point
// DCT-IV c by its symmetries: x[0..8] = c[9..17], x[9..26] = -c[17..0], x[27..35] = -c[0..8].
void InverseMdct36(const float* in, float* out)
{
    const ImdctTables& t = Tables();
    alignas(16) float c[20] = {};
    for (int k = 0; k < 18; ++k) {
        const float x = in[k];
        const float* column = t.dct18[k];
        for (int j = 0; j < 20; ++j)
            c[j] += column[j] * x;
    }
    for (int i = 0; i < 9; ++i)
        out[i] = c[i + 9];
    for (int i = 9; i < 27; ++i)
        out[i] = -c[26 - i];
    for (int i = 27; i < 36; ++i)
        out[i] = -c[i - 27];
}

void LongBlock(const float* in, int blockType, float* overlap, float* result)
{
    float x[36];
    InverseMdct36(in, x);
    const float* window = Tables().window[blockType];
    for (int i = 0; i < 18; ++i) {
        result[i] = x[i] * window[i] + overlap[i];
        overlap[i] = x[i + 18] * window[i + 18];
    }
}

// Three short transforms; their windowed outputs overlap inside the 36-sample block at
// offsets 6, 12 and 18. The reordered input holds window w of line k at in[3k + w].
void ShortBlock(const float* in, float* overlap, float* result)
{
    const ImdctTables& t = Tables();
    float block[36] = {};
    for (int w = 0; w < 3; ++w) {
        for (int i = 0; i < 12; ++i) {
            float sum = 0.0f;
            for (int k = 0; k < 6; ++k)
                sum += t.imdct12[i][k] * in[3 * k + w];
            block[6 + 6 * w + i] += sum * t.window[BLOCK_SHORT][i];
        }
    }
    for (int i = 0; i < 18; ++i) {
        result[i] = block[i] + overlap[i];
        overlap[i] = block[i + 18];
    }
}

}  // namespace

void Layer3HybridSynthesis::Reset()
{
    std::memset(overlap_, 0, sizeof overlap_);
}

void Layer3HybridSynthesis::Run(const float* spectrum, int subbandsUsed, int blockType, bool mixedBlock,
                                float out[18][32])
{
    for (int sb = 0; sb < 32; ++sb) {
        float result[18];
        if (sb >= subbandsUsed) {
            std::memcpy(result, overlap_[sb], sizeof result);
            std::memset(overlap_[sb], 0, sizeof overlap_[sb]);
        } else if (blockType == BLOCK_SHORT && !(mixedBlock && sb < 2)) {
            ShortBlock(spectrum + 18 * sb, overlap_[sb], result);
        } else {
            LongBlock(spectrum + 18 * sb, mixedBlock && sb < 2 ? BLOCK_NORMAL : blockType, overlap_[sb], result);
        }
        // Frequency inversion: odd subbands have every other sample negated.
        if (sb & 1)
            for (int i = 1; i < 18; i += 2)
                result[i] = -result[i];
        for (int i = 0; i < 18; ++i)
            out[i][sb] = result[i];
    }
}
