#include "codecs/yuv_to_rgb.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Sums land in -289..547 after the shift; biasing them by 384 keeps every table index positive.
constexpr int kClampBias = 384;
constexpr int kClampSize = 1024;

struct ConversionTables {
    int32_t luma[256];        // 1192 (Y - 16)
    int32_t red_cr[256];      // 1836 (Cr - 128), plus rounding and bias
    int32_t green_cb[256];    // -218 (Cb - 128)
    int32_t green_cr[256];    // -545 (Cr - 128), plus rounding and bias
    int32_t blue_cb[256];     // 2163 (Cb - 128), plus rounding and bias
    uint8_t clamp[kClampSize];
    uint16_t red565[kClampSize];
    uint16_t green565[kClampSize];
    uint16_t blue565[kClampSize];
};

ConversionTables BuildTables()
{
    ConversionTables t{};
    constexpr int32_t kRoundAndBias = 512 + (kClampBias << 10);
    for (int i = 0; i < 256; ++i) {
        t.luma[i] = 1192 * (i - 16);
        t.red_cr[i] = 1836 * (i - 128) + kRoundAndBias;
        t.green_cb[i] = -218 * (i - 128);
        t.green_cr[i] = -545 * (i - 128) + kRoundAndBias;
        t.blue_cb[i] = 2163 * (i - 128) + kRoundAndBias;
    }
    for (int i = 0; i < kClampSize; ++i) {
        const uint8_t c = uint8_t(std::clamp(i - kClampBias, 0, 255));
        t.clamp[i] = c;
        t.red565[i] = uint16_t((c & 0xF8) << 8);
        t.green565[i] = uint16_t((c & 0xFC) << 3);
        t.blue565[i] = uint16_t(c >> 3);
    }
    return t;
}

const ConversionTables& Tables()
{
    static const ConversionTables tables = BuildTables();
    return tables;
}

// The chroma terms one Cb/Cr pair contributes to its 2 x 2 block of pixels.
struct Chroma {
    int32_t red, green, blue;
};

inline Chroma ChromaOf(const ConversionTables& t, uint8_t cb, uint8_t cr)
{
    return {t.red_cr[cr], t.green_cb[cb] + t.green_cr[cr], t.blue_cb[cb]};
}

struct Rgb565Writer {
    const ConversionTables& t;
    static constexpr int kUnits = 1;
    using Unit = uint16_t;
    void Put(uint16_t* p, int32_t y, const Chroma& c) const
    {
        *p = uint16_t(t.red565[(y + c.red) >> 10] | t.green565[(y + c.green) >> 10] | t.blue565[(y + c.blue) >> 10]);
    }
};

struct Bgr24Writer {
    const ConversionTables& t;
    static constexpr int kUnits = 3;
    using Unit = uint8_t;
    void Put(uint8_t* p, int32_t y, const Chroma& c) const
    {
        p[0] = t.clamp[(y + c.blue) >> 10];
        p[1] = t.clamp[(y + c.green) >> 10];
        p[2] = t.clamp[(y + c.red) >> 10];
    }
};

// Two rows at a time (the second may be absent for an odd last row), two pixels at a time.
template <typename Writer>
void ConvertRowPair(const Writer& w, const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                    int x, int width, typename Writer::Unit* out0, typename Writer::Unit* out1)
{
    const ConversionTables& t = w.t;
    constexpr int n = Writer::kUnits;
    for (; x + 1 < width; x += 2) {
        const Chroma c = ChromaOf(t, u[x >> 1], v[x >> 1]);
        w.Put(out0 + x * n, t.luma[y0[x]], c);
        w.Put(out0 + (x + 1) * n, t.luma[y0[x + 1]], c);
        if (out1) {
            w.Put(out1 + x * n, t.luma[y1[x]], c);
            w.Put(out1 + (x + 1) * n, t.luma[y1[x + 1]], c);
        }
    }
    if (x < width) {
        const Chroma c = ChromaOf(t, u[x >> 1], v[x >> 1]);
        w.Put(out0 + x * n, t.luma[y0[x]], c);
        if (out1)
            w.Put(out1 + x * n, t.luma[y1[x]], c);
    }
}

template <typename Writer>
void Convert(const Writer& w, const Yuv420Planes& in, int width, int height, typename Writer::Unit* out, int pitch)
{
    for (int row = 0; row < height; row += 2) {
        const bool pair = row + 1 < height;
        const uint8_t* y0 = in.y + std::ptrdiff_t(row) * in.y_stride;
        const uint8_t* u = in.u + std::ptrdiff_t(row >> 1) * in.u_stride;
        const uint8_t* v = in.v + std::ptrdiff_t(row >> 1) * in.v_stride;
        typename Writer::Unit* out0 = out + std::ptrdiff_t(row) * pitch;
        ConvertRowPair(w, y0, pair ? y0 + in.y_stride : nullptr, u, v, 0, width, out0, pair ? out0 + pitch : nullptr);
    }
}

#if defined(__x86_64__)
// The playback path, sixteen pixels at a time where the processor has AVX2. The sums are the
// same 32-bit ones as above. Because 5-6-5 keeps only the top bits of each channel,
// clamp(s >> 10) >> 3 is taken as s >> 13 limited to 0..31 (and green's s >> 12 to 0..63):
// the same values, reached by saturating narrowing and a minimum instead of a table.
struct ChromaTerms16 {
    __m256i red[2], green[2], blue[2];  // 32-bit terms for pixels 0-7 and 8-15, rounding included
};

__attribute__((target("avx2"))) inline __m256i Widen8(const uint8_t* p)
{
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

__attribute__((target("avx2"))) inline ChromaTerms16 ChromaTermsOf(const uint8_t* u, const uint8_t* v)
{
    const __m256i bias = _mm256_set1_epi32(128);
    const __m256i round = _mm256_set1_epi32(512);
    const __m256i cb = _mm256_sub_epi32(Widen8(u), bias);
    const __m256i cr = _mm256_sub_epi32(Widen8(v), bias);
    const __m256i red = _mm256_add_epi32(_mm256_mullo_epi32(cr, _mm256_set1_epi32(1836)), round);
    const __m256i green = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(cb, _mm256_set1_epi32(-218)),
                                                            _mm256_mullo_epi32(cr, _mm256_set1_epi32(-545))),
                                           round);
    const __m256i blue = _mm256_add_epi32(_mm256_mullo_epi32(cb, _mm256_set1_epi32(2163)), round);
    // Each chroma sample serves two neighbouring pixels.
    const __m256i first = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i second = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    return {{_mm256_permutevar8x32_epi32(red, first), _mm256_permutevar8x32_epi32(red, second)},
            {_mm256_permutevar8x32_epi32(green, first), _mm256_permutevar8x32_epi32(green, second)},
            {_mm256_permutevar8x32_epi32(blue, first), _mm256_permutevar8x32_epi32(blue, second)}};
}

// One channel of sixteen pixels, shifted and limited to 0..max, in 16-bit lanes ordered
// 0-3, 8-11, 4-7, 12-15 (the in-lane order of the pack; put right once per word).
template <int kShift>
__attribute__((target("avx2"))) inline __m256i Channel(const __m256i luma[2], const __m256i chroma[2], __m256i max)
{
    const __m256i lo = _mm256_srai_epi32(_mm256_add_epi32(luma[0], chroma[0]), kShift);
    const __m256i hi = _mm256_srai_epi32(_mm256_add_epi32(luma[1], chroma[1]), kShift);
    return _mm256_min_epu16(_mm256_packus_epi32(lo, hi), max);
}

__attribute__((target("avx2"))) inline void Put16Rgb565(const uint8_t* y, const ChromaTerms16& c, uint16_t* out)
{
    const __m256i offset = _mm256_set1_epi32(16);
    const __m256i factor = _mm256_set1_epi32(1192);
    const __m256i luma[2] = {_mm256_mullo_epi32(_mm256_sub_epi32(Widen8(y), offset), factor),
                             _mm256_mullo_epi32(_mm256_sub_epi32(Widen8(y + 8), offset), factor)};
    const __m256i max5 = _mm256_set1_epi16(31);
    const __m256i r = Channel<13>(luma, c.red, max5);
    const __m256i g = Channel<12>(luma, c.green, _mm256_set1_epi16(63));
    const __m256i b = Channel<13>(luma, c.blue, max5);
    const __m256i word = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, 11), _mm256_slli_epi16(g, 5)), b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute4x64_epi64(word, 0xD8));
}

__attribute__((target("avx2"))) void ConvertRgb565Avx2(const Yuv420Planes& in, int width, int height, uint16_t* out,
                                                       int pitch)
{
    const Rgb565Writer w{Tables()};
    const int wide = width & ~15;
    for (int row = 0; row < height; row += 2) {
        const bool pair = row + 1 < height;
        const uint8_t* y0 = in.y + std::ptrdiff_t(row) * in.y_stride;
        const uint8_t* y1 = y0 + in.y_stride;
        const uint8_t* u = in.u + std::ptrdiff_t(row >> 1) * in.u_stride;
        const uint8_t* v = in.v + std::ptrdiff_t(row >> 1) * in.v_stride;
        uint16_t* out0 = out + std::ptrdiff_t(row) * pitch;
        uint16_t* out1 = out0 + pitch;
        for (int x = 0; x < wide; x += 16) {
            const ChromaTerms16 c = ChromaTermsOf(u + (x >> 1), v + (x >> 1));
            Put16Rgb565(y0 + x, c, out0 + x);
            if (pair)
                Put16Rgb565(y1 + x, c, out1 + x);
        }
        ConvertRowPair(w, y0, pair ? y1 : nullptr, u, v, wide, width, out0, pair ? out1 : nullptr);
    }
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

void ConvertYuv420ToRgb565(const Yuv420Planes& in, int width, int height, uint16_t* out, int out_pitch)
{
#if defined(__x86_64__)
    if (HasAvx2()) {
        ConvertRgb565Avx2(in, width, height, out, out_pitch);
        return;
    }
#endif
    Convert(Rgb565Writer{Tables()}, in, width, height, out, out_pitch);
}

void ConvertYuv420ToBgr24(const Yuv420Planes& in, int width, int height, uint8_t* out, int out_pitch)
{
    Convert(Bgr24Writer{Tables()}, in, width, height, out, out_pitch);
}
