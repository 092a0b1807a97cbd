#include "audio/mpeg/polyphase_synthesis.h"

#include <cmath>
#include <cstring>

#include "audio/mpeg/synthesis_window_table.h"

namespace {

// Scale factors of the even/odd split of a DCT-II of size N: 1 / (2 cos((2n + 1) pi / 2N)).
template <int N>
struct DctSplitScale {
    float value[N / 2];
    DctSplitScale()
    {
        for (int n = 0; n < N / 2; ++n)
            value[n] = float(0.5 / std::cos((2 * n + 1) * M_PI / (2.0 * N)));
    }
};

// In-place DCT-II, X[k] = sum x[n] cos(pi (2n + 1) k / 2N), by recursive even/odd halving:
// the even outputs are the half-size transform of the folded sums, the odd outputs the sums of
// neighbouring outputs of the half-size transform of the scaled differences.
template <int N>
inline void DctII(float* x)
{
    static const DctSplitScale<N> scale;
    float sum[N / 2], difference[N / 2];
    for (int n = 0; n < N / 2; ++n) {
        sum[n] = x[n] + x[N - 1 - n];
        difference[n] = (x[n] - x[N - 1 - n]) * scale.value[n];
    }
    DctII<N / 2>(sum);
    DctII<N / 2>(difference);
    for (int k = 0; k < N / 2 - 1; ++k) {
        x[2 * k] = sum[k];
        x[2 * k + 1] = difference[k] + difference[k + 1];
    }
    x[N - 2] = sum[N / 2 - 1];
    x[N - 1] = difference[N / 2 - 1];
}

template <>
inline void DctII<1>(float*)
{
}

// The window laid out in the order the windowing loop reads it: for each of the 8 pairs of
// 32-sample runs, the taps D[64i + j] then D[64i + 32 + j].
struct SynthesisWindow {
    alignas(16) float taps[512];
    SynthesisWindow()
    {
        for (int i = 0; i < 512; ++i)
            taps[i] = float(SynthesisWindowValue(i));
    }
};

const SynthesisWindow& Window()
{
    static const SynthesisWindow window;
    return window;
}

}  // namespace

PolyphaseSynthesis::PolyphaseSynthesis()
{
    Reset();
}

void PolyphaseSynthesis::Reset()
{
    std::memset(history_, 0, sizeof history_);
    offset_ = 0;
}

void PolyphaseSynthesis::Run(const float* subbands, float* pcm, int stride)
{
    // Matrixing: V[i] = sum_k cos((16 + i)(2k + 1) pi / 64) S[k] for i = 0..63 follows from
    // one 32-point DCT-II y of S by the symmetries of the cosine:
    //   V[0..15] = y[16..31], V[16] = 0, V[17..47] = -y[31..1], V[48..63] = -y[0..15].
    float y[32];
    std::memcpy(y, subbands, sizeof y);
    DctII<32>(y);

    offset_ = (offset_ - 64) & 1023;
    float* v = history_ + offset_;
    for (int i = 0; i < 16; ++i)
        v[i] = y[16 + i];
    v[16] = 0.0f;
    for (int i = 17; i < 48; ++i)
        v[i] = -y[48 - i];
    for (int i = 48; i < 64; ++i)
        v[i] = -y[i - 48];
    std::memcpy(history_ + offset_ + 1024, v, 64 * sizeof(float));

    // Windowing: out[j] = sum_{i<8} V[128i + j] D[64i + j] + V[128i + 96 + j] D[64i + 32 + j].
    const float* taps = Window().taps;
    float out[32] = {};
    for (int i = 0; i < 8; ++i) {
        const float* a = v + 128 * i;
        const float* b = v + 128 * i + 96;
        const float* da = taps + 64 * i;
        const float* db = taps + 64 * i + 32;
        for (int j = 0; j < 32; ++j)
            out[j] += a[j] * da[j] + b[j] * db[j];
    }
    for (int j = 0; j < 32; ++j)
        pcm[j * stride] = out[j];
}
