// The scaled 24-bit copy used for thumbnails and for reducing an image after a load.
#include "imaging/dib_image.h"

#include <algorithm>
#include <vector>

namespace {

// Reads pixel `x` of a source row of any DIB depth as blue, green, red.
struct PixelFetcher {
    int bpp;
    const RGBQUAD* palette;
    int paletteSize;

    void Fetch(const BYTE* row, int x, BYTE* out) const
    {
        switch (bpp) {
        case 24: out[0] = row[3 * x]; out[1] = row[3 * x + 1]; out[2] = row[3 * x + 2]; return;
        case 32: out[0] = row[4 * x]; out[1] = row[4 * x + 1]; out[2] = row[4 * x + 2]; return;
        case 16: {
            const unsigned v = unsigned(row[2 * x]) | (unsigned(row[2 * x + 1]) << 8);
            out[0] = BYTE((v & 0x1F) << 3);
            out[1] = BYTE(((v >> 5) & 0x1F) << 3);
            out[2] = BYTE(((v >> 10) & 0x1F) << 3);
            return;
        }
        default: {
            const int perByte = 8 / bpp;
            const int shift = 8 - bpp * (x % perByte + 1);
            const int index = (row[x / perByte] >> shift) & ((1 << bpp) - 1);
            const RGBQUAD c = index < paletteSize ? palette[index] : RGBQUAD{0, 0, 0, 0};
            out[0] = c.rgbBlue; out[1] = c.rgbGreen; out[2] = c.rgbRed;
            return;
        }
        }
    }
};

// Nearest-neighbour stretch, as the platform's stretch blit does in plain copy mode: each
// destination pixel takes the source pixel its centre falls on.
void StretchCopy(const DibImage& source, DibImage& copy)
{
    const int sw = ImageWidth(source), sh = ImageHeight(source);
    const int dw = ImageWidth(copy), dh = ImageHeight(copy);
    const PixelFetcher fetch{ImageBitsPerPixel(source), ImagePalette(source), ImagePaletteSize(source)};
    std::vector<int> columns(static_cast<size_t>(dw));
    for (int x = 0; x < dw; ++x) columns[size_t(x)] = int(int64_t(x) * sw / dw);
    for (int y = 0; y < dh; ++y) {
        const BYTE* from = ImageRow(source, int(int64_t(y) * sh / dh));
        BYTE* to = ImageRow(copy, y);
        for (int x = 0; x < dw; ++x) fetch.Fetch(from, columns[size_t(x)], to + 3 * x);
    }
}

}  // namespace

bool ScaleToBox(const DibImage& source, const SIZE* box, DibImage& copy)
{
    const int width = ImageWidth(source), height = ImageHeight(source);
    if (!source.bits || width <= 0 || height <= 0) return false;
    int copyWidth = width, copyHeight = height;
    if (box && (width > box->cx || height > box->cy)) {
        const float scale = std::min(float(box->cx) / float(width), float(box->cy) / float(height));
        copyWidth = int(float(width) * scale);
        copyHeight = int(float(height) * scale);
    }
    if (!CreateDib(copy, 24, copyWidth, copyHeight)) return false;
    StretchCopy(source, copy);
    return true;
}
