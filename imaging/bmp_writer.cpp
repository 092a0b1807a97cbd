#include "imaging/bmp_writer.h"

#include "imaging/image_file.h"
#include "platform/fs/file_replacement.h"

#include <array>
#include <span>
#include <vector>

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr int32_t kPixelsPerMetre = 3780;  // 96 dots per inch, written for 24-bit images

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

bool Writable(int bpp) { return bpp == 1 || bpp == 8 || bpp == 24; }

// File header, information header and palette, ready to be followed by the pixel rows.
std::vector<uint8_t> EncodeHeaders(const DibImage& image)
{
    const int bpp = ImageBitsPerPixel(image);
    const int width = ImageWidth(image), height = ImageHeight(image);
    const uint32_t pixelBytes = uint32_t(ImageStride(image)) * uint32_t(height);
    const uint32_t paletteEntries = bpp == 1 ? 2 : bpp == 8 ? 256 : 0;
    const uint32_t offset = kFileHeaderBytes + kInfoHeaderBytes + paletteEntries * 4;  // 62, 1078 or 54

    std::vector<uint8_t> out;
    out.reserve(offset);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + pixelBytes);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, kInfoHeaderBytes);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, uint32_t(bpp));
    Put32(out, 0);                              // uncompressed
    Put32(out, bpp == 1 ? 0 : pixelBytes);
    Put32(out, bpp == 24 ? kPixelsPerMetre : 0);
    Put32(out, bpp == 24 ? kPixelsPerMetre : 0);
    Put32(out, paletteEntries);
    Put32(out, paletteEntries);
    if (bpp == 1) {
        Put32(out, 0x000000);
        Put32(out, 0xFFFFFF);
    } else if (bpp == 8) {
        const RGBQUAD* palette = ImagePalette(image);
        for (int i = 0; i < 256; ++i) {
            out.push_back(palette[i].rgbBlue);
            out.push_back(palette[i].rgbGreen);
            out.push_back(palette[i].rgbRed);
            out.push_back(0);
        }
    }
    return out;
}

std::span<const uint8_t> PixelBytes(const DibImage& image)
{
    return {image.bits, size_t(ImageStride(image)) * size_t(ImageHeight(image))};
}

}  // namespace

std::vector<uint8_t> EncodeBmp(const DibImage& image)
{
    if (!image.bits || !Writable(ImageBitsPerPixel(image))) return {};
    std::vector<uint8_t> out = EncodeHeaders(image);
    const auto pixels = PixelBytes(image);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

BmpWriteResult WriteBmpFile(const DibImage& image, const WCHAR* path)
{
    if (!image.bits || !Writable(ImageBitsPerPixel(image))) return BmpWriteResult::UnsupportedDepth;
    const std::vector<uint8_t> headers = EncodeHeaders(image);
    const std::array<std::span<const uint8_t>, 2> parts = {std::span<const uint8_t>(headers), PixelBytes(image)};
    if (!path || !*path) return BmpWriteResult::WriteFailed;
    const std::string host = ImageHostPath(path);
    return !host.empty() && ReplaceFileContents(host, parts) ? BmpWriteResult::Ok : BmpWriteResult::WriteFailed;
}
