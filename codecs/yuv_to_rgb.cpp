#include "codecs/yuv_to_rgb.h"

#include <algorithm>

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
                    int width, typename Writer::Unit* out0, typename Writer::Unit* out1)
{
    const ConversionTables& t = w.t;
    constexpr int n = Writer::kUnits;
    int x = 0;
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
        ConvertRowPair(w, y0, pair ? y0 + in.y_stride : nullptr, u, v, width, out0, pair ? out0 + pitch : nullptr);
    }
}

}  // namespace

void ConvertYuv420ToRgb565(const Yuv420Planes& in, int width, int height, uint16_t* out, int out_pitch)
{
    Convert(Rgb565Writer{Tables()}, in, width, height, out, out_pitch);
}

void ConvertYuv420ToBgr24(const Yuv420Planes& in, int width, int height, uint8_t* out, int out_pitch)
{
    Convert(Bgr24Writer{Tables()}, in, width, height, out, out_pitch);
}
