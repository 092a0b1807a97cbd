#include "platform/gdi/surface.h"

#include "platform/display/screen.h"

#include <cstring>

namespace {

uint16_t To565(COLORREF c) { return uint16_t(((GetRValue(c) >> 3) << 11) | ((GetGValue(c) >> 2) << 5) | (GetBValue(c) >> 3)); }
uint16_t To555(COLORREF c) { return uint16_t(((GetRValue(c) >> 3) << 10) | ((GetGValue(c) >> 3) << 5) | (GetBValue(c) >> 3)); }
// Widening by repeating the top bits maps full intensity to 255 and zero to 0.
BYTE Expand5(uint32_t v) { return BYTE((v << 3) | (v >> 2)); }
BYTE Expand6(uint32_t v) { return BYTE((v << 2) | (v >> 4)); }

PixelFormat FormatOfDepth(int bpp, const DWORD* masks)
{
    switch (bpp) {
    case 16: return masks && masks[1] == 0x07E0 ? PixelFormat::Rgb565 : PixelFormat::Rgb555;
    case 24: return PixelFormat::Bgr24;
    case 32: return PixelFormat::Bgrx32;
    default: return PixelFormat::Indexed;
    }
}

}  // namespace

uint32_t Surface::Read(int x, int y) const
{
    const uint8_t* row = Row(y);
    switch (bpp) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 2: return (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    case 8: return row[x];
    case 16: return reinterpret_cast<const uint16_t*>(row)[x];
    case 24: return uint32_t(row[3 * x]) | (uint32_t(row[3 * x + 1]) << 8) | (uint32_t(row[3 * x + 2]) << 16);
    default: return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    }
}

void Surface::Write(int x, int y, uint32_t raw) const
{
    uint8_t* row = Row(y);
    switch (bpp) {
    case 1: {
        const int shift = 7 - (x & 7);
        row[x >> 3] = uint8_t((row[x >> 3] & ~(1 << shift)) | ((raw & 1) << shift));
        break;
    }
    case 2: {
        const int shift = 6 - 2 * (x & 3);
        row[x >> 2] = uint8_t((row[x >> 2] & ~(3 << shift)) | ((raw & 3) << shift));
        break;
    }
    case 4: {
        const int shift = (x & 1) ? 0 : 4;
        row[x >> 1] = uint8_t((row[x >> 1] & ~(15 << shift)) | ((raw & 15) << shift));
        break;
    }
    case 8: row[x] = uint8_t(raw); break;
    case 16: reinterpret_cast<uint16_t*>(row)[x] = uint16_t(raw); break;
    case 24:
        row[3 * x] = uint8_t(raw);
        row[3 * x + 1] = uint8_t(raw >> 8);
        row[3 * x + 2] = uint8_t(raw >> 16);
        break;
    default: reinterpret_cast<uint32_t*>(row)[x] = raw & 0xFFFFFF; break;
    }
}

COLORREF Surface::ToColor(uint32_t raw) const
{
    switch (format) {
    case PixelFormat::Indexed:
        if (int(raw) < paletteSize) return RGB(palette[raw].rgbRed, palette[raw].rgbGreen, palette[raw].rgbBlue);
        return 0;
    case PixelFormat::Rgb565: return RGB(Expand5(raw >> 11), Expand6((raw >> 5) & 63), Expand5(raw & 31));
    case PixelFormat::Rgb555: return RGB(Expand5((raw >> 10) & 31), Expand5((raw >> 5) & 31), Expand5(raw & 31));
    default: return RGB(BYTE(raw >> 16), BYTE(raw >> 8), BYTE(raw));  // stored blue, green, red
    }
}

uint32_t Surface::FromColor(COLORREF color) const
{
    switch (format) {
    case PixelFormat::Indexed: {
        uint32_t best = 0;
        int bestDistance = 1 << 30;
        for (int i = 0; i < paletteSize; ++i) {
            const int dr = palette[i].rgbRed - GetRValue(color);
            const int dg = palette[i].rgbGreen - GetGValue(color);
            const int db = palette[i].rgbBlue - GetBValue(color);
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = uint32_t(i);
                if (distance == 0) break;
            }
        }
        return best;
    }
    case PixelFormat::Rgb565: return To565(color);
    case PixelFormat::Rgb555: return To555(color);
    default: return uint32_t(GetBValue(color)) | (uint32_t(GetGValue(color)) << 8) | (uint32_t(GetRValue(color)) << 16);
    }
}

bool Surface::SameFormat(const Surface& other) const
{
    if (format != other.format || bpp != other.bpp) return false;
    if (format != PixelFormat::Indexed) return true;
    if (palette == other.palette) return true;
    return paletteSize == other.paletteSize &&
           std::memcmp(palette, other.palette, sizeof(RGBQUAD) * size_t(paletteSize)) == 0;
}

Surface SurfaceOfDib(const DibSection& dib)
{
    Surface s;
    s.bits = const_cast<uint8_t*>(dib.bits.data());
    s.width = dib.header.biWidth;
    s.height = dib.header.biHeight < 0 ? -dib.header.biHeight : dib.header.biHeight;
    s.bottomUp = dib.header.biHeight > 0;
    s.stride = dib.stride;
    s.bpp = dib.header.biBitCount;
    s.format = FormatOfDepth(s.bpp, dib.masks);
    s.palette = dib.palette.data();
    s.paletteSize = int(dib.palette.size());
    return s;
}

Surface SurfaceOfScreen()
{
    Surface s;
    s.bits = reinterpret_cast<uint8_t*>(ScreenPixels());
    s.width = ScreenWidth();
    s.height = ScreenHeight();
    s.stride = ScreenStride() * 2;
    s.bpp = 16;
    s.format = PixelFormat::Rgb565;
    return s;
}

Surface SurfaceOfBits(const BITMAPINFO* info, const void* bits)
{
    Surface s;
    if (!info || !bits) return s;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bpp = h.biBitCount;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return s;
    if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return s;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return s;
    const DWORD* masks = h.biCompression == BI_BITFIELDS ? reinterpret_cast<const DWORD*>(info->bmiColors) : nullptr;
    s.bits = static_cast<uint8_t*>(const_cast<void*>(bits));
    s.width = h.biWidth;
    s.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    s.bottomUp = h.biHeight > 0;
    s.bpp = bpp;
    s.stride = DibStride(h.biWidth, bpp);
    s.format = FormatOfDepth(bpp, masks);
    if (bpp <= 8) {
        s.palette = info->bmiColors;
        s.paletteSize = h.biClrUsed ? int(h.biClrUsed < (1u << bpp) ? h.biClrUsed : (1u << bpp)) : (1 << bpp);
    }
    return s;
}
