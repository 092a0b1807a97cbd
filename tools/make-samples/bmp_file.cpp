#include "bmp_file.h"

#include "platform/fs/file_replacement.h"

#include <cstddef>
#include <span>

namespace {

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

// File header (14 bytes) and the 40-byte information header, little-endian as the format is.
std::vector<uint8_t> Headers(int width, int height, int bpp, uint32_t paletteEntries, uint32_t imageBytes)
{
    std::vector<uint8_t> out;
    const uint32_t offset = 14 + 40 + paletteEntries * 4;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageBytes);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));  // positive: bottom row first
    Put16(out, 1);
    Put16(out, uint32_t(bpp));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageBytes);
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, paletteEntries);
    Put32(out, 0);
    return out;
}

bool Save(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::span<const uint8_t> whole(bytes);
    return ReplaceFileContents(path, std::span(&whole, 1));
}

size_t Stride(int width, int bpp) { return ((size_t(width) * size_t(bpp) + 31) / 32) * 4; }

}  // namespace

bool WriteBmp(const std::string& path, const Picture24& picture)
{
    const size_t stride = Stride(picture.width, 24);
    std::vector<uint8_t> bytes = Headers(picture.width, picture.height, 24, 0, uint32_t(stride * picture.height));
    for (int y = picture.height - 1; y >= 0; --y) {
        const size_t start = bytes.size();
        for (int x = 0; x < picture.width; ++x) {
            const Rgb& p = picture.pixels[size_t(y) * picture.width + x];
            bytes.push_back(p.b);
            bytes.push_back(p.g);
            bytes.push_back(p.r);
        }
        bytes.resize(start + stride, 0);
    }
    return Save(path, bytes);
}

bool WriteBmp(const std::string& path, const Picture8& picture)
{
    const size_t stride = Stride(picture.width, 8);
    std::vector<uint8_t> bytes = Headers(picture.width, picture.height, 8, 256, uint32_t(stride * picture.height));
    for (const Rgb& c : picture.palette) {
        bytes.push_back(c.b);
        bytes.push_back(c.g);
        bytes.push_back(c.r);
        bytes.push_back(0);
    }
    for (int y = picture.height - 1; y >= 0; --y) {
        const size_t start = bytes.size();
        bytes.insert(bytes.end(), picture.indexes.begin() + std::ptrdiff_t(size_t(y) * picture.width),
                     picture.indexes.begin() + std::ptrdiff_t(size_t(y + 1) * picture.width));
        bytes.resize(start + stride, 0);
    }
    return Save(path, bytes);
}
