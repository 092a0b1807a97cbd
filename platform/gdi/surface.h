// Pixel access to every surface the drawing functions write: the 5-6-5 screen and DIB sections
// of any depth. A raw value is what the surface stores for one pixel (an index for palette
// depths), so copies between surfaces of one format move raw values and stay exact.
#pragma once

#include "platform/gdi/dib_section.h"
#include "platform/win_types.h"

#include <cstdint>

enum class PixelFormat { Indexed, Rgb555, Rgb565, Bgr24, Bgrx32 };

struct Surface {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes from one stored row to the next
    bool bottomUp = false;
    int bpp = 16;
    PixelFormat format = PixelFormat::Rgb565;
    const RGBQUAD* palette = nullptr;
    int paletteSize = 0;

    bool Valid() const { return bits && width > 0 && height > 0; }
    uint8_t* Row(int y) const { return bits + size_t(bottomUp ? height - 1 - y : y) * size_t(stride); }
    uint32_t RawMask() const { return bpp >= 32 ? 0xFFFFFFFFu : ((1u << bpp) - 1); }
    uint32_t Read(int x, int y) const;
    void Write(int x, int y, uint32_t raw) const;
    COLORREF ToColor(uint32_t raw) const;
    uint32_t FromColor(COLORREF color) const;  // nearest palette entry for palette depths
    bool SameFormat(const Surface& other) const;
};

Surface SurfaceOfDib(const DibSection& dib);
Surface SurfaceOfScreen();
// A view of caller-owned DIB bits described by `info` (no copy). Invalid for a bad header.
Surface SurfaceOfBits(const BITMAPINFO* info, const void* bits);
