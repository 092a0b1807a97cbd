#include "codecs/yuv_to_rgb.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

#if defined(__SSE2__)
// The playback path, eight pixels at a time with the same 10-bit arithmetic. Sums are formed in
// 32 bits exactly as above; narrowing them with saturation clamps to 0..255 just as the table
// does, so both paths give identical words.
struct ChromaTerms {
    __m128i red[2], green[2], blue[2];  // per pixel of eight, 32-bit, rounding included
};

inline __m128i Load4(const uint8_t* p)
{
    int32_t word;
    std::memcpy(&word, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), _mm_setzero_si128());
}

inline ChromaTerms ChromaTermsOf(const uint8_t* u, const uint8_t* v)
{
    const __m128i bias = _mm_set1_epi16(128);
    const __m128i one = _mm_set1_epi16(1);
    __m128i cb = _mm_sub_epi16(Load4(u), bias);
    __m128i cr = _mm_sub_epi16(Load4(v), bias);
    cb = _mm_unpacklo_epi16(cb, cb);  // each chroma value serves two neighbouring pixels
    cr = _mm_unpacklo_epi16(cr, cr);
    const __m128i red_factors = _mm_set1_epi32(1836 | 512 << 16);
    const __m128i green_factors = _mm_set1_epi32(uint16_t(-218) | uint32_t(uint16_t(-545)) << 16);
    const __m128i blue_factors = _mm_set1_epi32(2163 | 512 << 16);
    const __m128i round = _mm_set1_epi32(512);
    ChromaTerms c;
    c.red[0] = _mm_madd_epi16(_mm_unpacklo_epi16(cr, one), red_factors);
    c.red[1] = _mm_madd_epi16(_mm_unpackhi_epi16(cr, one), red_factors);
    c.green[0] = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(cb, cr), green_factors), round);
    c.green[1] = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(cb, cr), green_factors), round);
    c.blue[0] = _mm_madd_epi16(_mm_unpacklo_epi16(cb, one), blue_factors);
    c.blue[1] = _mm_madd_epi16(_mm_unpackhi_epi16(cb, one), blue_factors);
    return c;
}

// (luma + chroma) >> 10 for eight pixels, clamped to 0..255, as 16-bit lanes.
inline __m128i Channel(const __m128i luma[2], const __m128i chroma[2])
{
    const __m128i lo = _mm_srai_epi32(_mm_add_epi32(luma[0], chroma[0]), 10);
    const __m128i hi = _mm_srai_epi32(_mm_add_epi32(luma[1], chroma[1]), 10);
    return _mm_unpacklo_epi8(_mm_packus_epi16(_mm_packs_epi32(lo, hi), _mm_setzero_si128()), _mm_setzero_si128());
}

inline void Put8Rgb565(const uint8_t* y, const ChromaTerms& c, uint16_t* out)
{
    __m128i luma16;
    {
        int64_t bytes;
        std::memcpy(&bytes, y, 8);
        luma16 = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_cvtsi64_si128(bytes), _mm_setzero_si128()), _mm_set1_epi16(16));
    }
    const __m128i factor = _mm_set1_epi32(1192);
    const __m128i luma[2] = {_mm_madd_epi16(_mm_unpacklo_epi16(luma16, _mm_setzero_si128()), factor),
                             _mm_madd_epi16(_mm_unpackhi_epi16(luma16, _mm_setzero_si128()), factor)};
    const __m128i r = Channel(luma, c.red);
    const __m128i g = Channel(luma, c.green);
    const __m128i b = Channel(luma, c.blue);
    const __m128i word = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(r, _mm_set1_epi16(0xF8)), 8),
                                                   _mm_slli_epi16(_mm_and_si128(g, _mm_set1_epi16(0xFC)), 3)),
                                      _mm_srli_epi16(b, 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), word);
}

void ConvertRgb565Fast(const Yuv420Planes& in, int width, int height, uint16_t* out, int pitch)
{
    const Rgb565Writer w{Tables()};
    const int wide = width & ~7;
    for (int row = 0; row < height; row += 2) {
        const bool pair = row + 1 < height;
        const uint8_t* y0 = in.y + std::ptrdiff_t(row) * in.y_stride;
        const uint8_t* y1 = y0 + in.y_stride;
        const uint8_t* u = in.u + std::ptrdiff_t(row >> 1) * in.u_stride;
        const uint8_t* v = in.v + std::ptrdiff_t(row >> 1) * in.v_stride;
        uint16_t* out0 = out + std::ptrdiff_t(row) * pitch;
        uint16_t* out1 = out0 + pitch;
        for (int x = 0; x < wide; x += 8) {
            const ChromaTerms c = ChromaTermsOf(u + (x >> 1), v + (x >> 1));
            Put8Rgb565(y0 + x, c, out0 + x);
            if (pair)
                Put8Rgb565(y1 + x, c, out1 + x);
        }
        ConvertRowPair(w, y0, pair ? y1 : nullptr, u, v, wide, width, out0, pair ? out1 : nullptr);
    }
}
#endif

}  // namespace

void ConvertYuv420ToRgb565(const Yuv420Planes& in, int width, int height, uint16_t* out, int out_pitch)
{
#if defined(__SSE2__)
    ConvertRgb565Fast(in, width, height, out, out_pitch);
#else
    Convert(Rgb565Writer{Tables()}, in, width, height, out, out_pitch);
#endif
}

void ConvertYuv420ToBgr24(const Yuv420Planes& in, int width, int height, uint8_t* out, int out_pitch)
{
    Convert(Bgr24Writer{Tables()}, in, width, height, out, out_pitch);
}
