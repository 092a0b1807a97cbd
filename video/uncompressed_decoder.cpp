#include "video/uncompressed_decoder.h"

#include "video/pixel_formats.h"

#include <cstring>

namespace {

size_t SourceStride(int width, int depth) { return ((size_t(depth) * width + 31) / 32) * 4; }

bool HoldsRows(size_t size, size_t stride, int height) { return size / stride >= size_t(height); }

// Source row holding bitmap row `row` (0 = bottom).
const uint8_t* BitmapRow(const UncompressedFormat& f, const uint8_t* data, size_t stride, int row)
{
    return data + size_t(f.top_down ? f.height - 1 - row : row) * stride;
}

void Rows8(const UncompressedFormat& f, const uint8_t* data, size_t stride, uint8_t* out, bool bgr24)
{
    for (int row = 0; row < f.height; ++row) {
        const uint8_t* src = BitmapRow(f, data, stride, row);
        if (bgr24) {
            // Stills keep the bitmap's bottom-up order.
            uint8_t* dst = out + size_t(row) * f.width * 3;
            for (int x = 0; x < f.width; ++x) {
                const uint32_t entry = f.palette32[src[x]];
                dst[3 * x] = uint8_t(entry);
                dst[3 * x + 1] = uint8_t(entry >> 8);
                dst[3 * x + 2] = uint8_t(entry >> 16);
            }
        } else {
            uint16_t* dst = reinterpret_cast<uint16_t*>(out) + size_t(f.height - 1 - row) * f.width;
            for (int x = 0; x < f.width; ++x)
                dst[x] = f.palette565[src[x]];
        }
    }
}

void Rows24(const UncompressedFormat& f, const uint8_t* data, size_t stride, uint8_t* out, bool bgr24)
{
    for (int row = 0; row < f.height; ++row) {
        const uint8_t* src = BitmapRow(f, data, stride, row);
        if (bgr24) {
            std::memcpy(out + size_t(row) * f.width * 3, src, size_t(f.width) * 3);
        } else {
            Bgr24RowTo565(src, reinterpret_cast<uint16_t*>(out) + size_t(f.height - 1 - row) * f.width, f.width);
        }
    }
}

}  // namespace

bool DecodeUncompressedRows(const UncompressedFormat& f, const uint8_t* data, size_t size, uint8_t* out, bool bgr24)
{
    const bool paletted = f.depth == 8 && f.palette32 && f.palette565;
    if (f.width <= 0 || f.height <= 0 || !data || (!paletted && f.depth != 24))
        return false;
    const size_t stride = SourceStride(f.width, f.depth);
    if (!HoldsRows(size, stride, f.height))
        return false;
    if (paletted)
        Rows8(f, data, stride, out, bgr24);
    else
        Rows24(f, data, stride, out, bgr24);
    return true;
}

bool DecodeRawArgb(const UncompressedFormat& f, const uint8_t* data, size_t size, uint8_t* out, bool bgr24)
{
    if (f.depth != 32 || f.width <= 0 || f.height <= 0 || !data)
        return false;
    const size_t stride = size_t(f.width) * 4;
    if (!HoldsRows(size, stride, f.height))
        return false;
    const size_t pixels = size_t(f.width) * f.height;
    if (bgr24) {
        for (size_t i = 0; i < pixels; ++i) {
            out[3 * i] = data[4 * i + 3];
            out[3 * i + 1] = data[4 * i + 2];
            out[3 * i + 2] = data[4 * i + 1];
        }
        ReverseRows(out, size_t(f.width) * 3, f.height);
    } else {
        uint16_t* dst = reinterpret_cast<uint16_t*>(out);
        for (size_t i = 0; i < pixels; ++i)
            dst[i] = Rgb565(data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]);
    }
    return true;
}
