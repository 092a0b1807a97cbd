#include "imaging/dib_image.h"

#include "adjust/window_level.h"
#include "imaging/allocator_hooks.h"
#include "imaging/codec_state.h"
#include "imaging/frame_source.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsDibDepth(int bpp)
{
    return bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// The 16 standard colours of 4-bit images, as 0x00RRGGBB words (blue, green, red, zero in memory).
constexpr uint32_t kStandardColours[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

RGBQUAD FromWord(uint32_t rgb)
{
    return RGBQUAD{BYTE(rgb), BYTE(rgb >> 8), BYTE(rgb >> 16), 0};
}

void WriteDefaultPalette(RGBQUAD* entries, int bpp)
{
    const int count = 1 << bpp;
    if (bpp == 1) {
        entries[0] = FromWord(0x000000);
        entries[1] = FromWord(0xFFFFFF);
    } else if (bpp == 4) {
        for (int i = 0; i < 16; ++i) entries[i] = FromWord(kStandardColours[i]);
    } else {
        for (int i = 0; i < count; ++i) entries[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    }
}

// Header block: the 40-byte header, 2^bpp palette entries (depths up to 8) and one spare entry.
size_t HeaderBlockBytes(int bpp)
{
    return bpp <= 8 ? (size_t(1 << bpp) + 10) * 4 : 44;
}

// Sets up the palette in the header block; returns the colours-used count.
int SetUpPalette(DibImage& image, int bpp, const RGBQUAD* palette, int count)
{
    const int full = 1 << bpp;
    RGBQUAD* entries = image.header->bmiColors;
    int used = full;
    if (palette && count > 0) {
        used = std::min(count, full);
        std::copy_n(palette, used, entries);
    } else {
        WriteDefaultPalette(entries, bpp);
    }
    // False colour is only for 8-bit images: shallower ones hold too few entries for the
    // 256-level palette, and their bytes pack several pixels.
    WindowLevelState* state = image.windowLevel;
    if (bpp == 8 && state && UsesFalseColour(*state)) {
        RGBQUAD converted[256];
        ConvertPaletteForFalseColour(*state, entries, used, converted);
        std::copy_n(converted, 256, entries);
        used = 256;
    }
    return used;
}

void FillHeader(BITMAPINFOHEADER& h, int bpp, int width, int height)
{
    h = BITMAPINFOHEADER{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = WORD(bpp);
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(int64_t(DibStride(width, bpp)) * height);
}

}  // namespace

bool ImageSizeAllowed(int64_t width, int64_t height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0 || !IsDibDepth(bitsPerPixel)) return false;
    const int64_t limit = MaxImagePixels();
    if (width > limit || height > limit || width * height > limit) return false;
    return int64_t(DibStride(LONG(width), bitsPerPixel)) * height <= int64_t(UINT32_MAX);
}

int ImageWidth(const DibImage& image) { return image.header ? image.header->bmiHeader.biWidth : 0; }
int ImageHeight(const DibImage& image) { return image.header ? image.header->bmiHeader.biHeight : 0; }
int ImageBitsPerPixel(const DibImage& image) { return image.header ? image.header->bmiHeader.biBitCount : 0; }

int ImageStride(const DibImage& image)
{
    return image.header ? DibStride(ImageWidth(image), ImageBitsPerPixel(image)) : 0;
}

RGBQUAD* ImagePalette(const DibImage& image)
{
    return image.header && ImageBitsPerPixel(image) <= 8 ? image.header->bmiColors : nullptr;
}

int ImagePaletteSize(const DibImage& image)
{
    const int bpp = ImageBitsPerPixel(image);
    return image.header && bpp <= 8 ? 1 << bpp : 0;
}

BYTE* ImageRow(const DibImage& image, int row)
{
    if (!image.bits || row < 0 || row >= ImageHeight(image)) return nullptr;
    return image.bits + size_t(row) * size_t(ImageStride(image));
}

bool CreateDib(DibImage& image, int bitsPerPixel, int width, int height, const RGBQUAD* palette, int paletteCount)
{
    image.header = nullptr;
    image.bitmap = nullptr;
    image.bits = nullptr;
    if (!ImageSizeAllowed(width, height, bitsPerPixel)) return false;

    const size_t blockBytes = HeaderBlockBytes(bitsPerPixel);
    auto* header = static_cast<BITMAPINFO*>(CodecAllocate(blockBytes));
    if (!header) return false;
    std::memset(header, 0, blockBytes);
    image.header = header;
    FillHeader(header->bmiHeader, bitsPerPixel, width, height);
    if (bitsPerPixel <= 8)
        header->bmiHeader.biClrUsed = DWORD(SetUpPalette(image, bitsPerPixel, palette, paletteCount));

    // The platform wants a device context compatible with the screen; its DIB sections do not
    // depend on one yet, so none is passed.
    void* bits = nullptr;
    HBITMAP bitmap = CodecCreateDibSection(nullptr, header, &bits);
    if (!bitmap || !bits) {
        CodecDeleteBitmap(bitmap);
        CodecFree(header);
        image.header = nullptr;
        return false;
    }
    image.bitmap = bitmap;
    image.bits = static_cast<BYTE*>(bits);
    return true;
}

void ReleaseImage(DibImage& image)
{
    if (FrameSource* source = image.frameSource) {
        source->Detach();
        source->Release();  // a player still using it keeps it until it lets go
    }
    CodecFree(image.header);
    CodecDeleteBitmap(image.bitmap);
    ResetImage(image);
}

void ResetImage(DibImage& image)
{
    image.frameLoader = nullptr;
    image.header = nullptr;
    image.frameSource = nullptr;
    image.bitmap = nullptr;
    image.bits = nullptr;
    image.frameCount = 1;
    image.formatText[0] = 0;
}

SIZE ScreenBox(int width, int height, int factor)
{
    if (width <= 0 || height <= 0) return SIZE{0, 0};
    const ScreenSize screen = CodecScreenSize();
    const float longSide = float(std::max(screen.width, screen.height) * factor);
    const float shortSide = float(std::min(screen.width, screen.height) * factor);
    const float r1 = shortSide / float(std::min(width, height));
    const float r2 = longSide / float(std::max(width, height));
    const float scale = std::max(r1, r2);
    // A sliver (one pixel by millions) scales its long side past any int; such a box is only
    // ever compared with the picture, so it is held at the largest int instead.
    const auto scaled = [scale](int side) {
        const float value = float(side) * scale;
        return value >= 2147483648.0f ? LONG(INT32_MAX) : LONG(value);
    };
    return SIZE{scaled(width), scaled(height)};
}
