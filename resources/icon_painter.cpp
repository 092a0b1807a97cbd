#include "resources/icon_painter.h"

#include "platform/gdi/dib_section.h"

#include <cstring>
#include <vector>

namespace {

constexpr RGBQUAD Colour(BYTE r, BYTE g, BYTE b) { return RGBQUAD{b, g, r, 0}; }

// One colour per letter of kIconLetters, in the same order.
constexpr std::array<RGBQUAD, kIconLetters.size()> kIconColours = {
    Colour(255, 0, 255),    // . transparent key
    Colour(0, 0, 0),        // k black
    Colour(96, 96, 96),     // d dark grey
    Colour(160, 160, 160),  // g grey
    Colour(216, 216, 216),  // l light grey
    Colour(255, 255, 255),  // w white
    Colour(30, 90, 200),    // b blue
    Colour(120, 170, 240),  // B light blue
    Colour(16, 40, 122),    // n navy
    Colour(200, 50, 40),    // r red
    Colour(240, 200, 40),   // y yellow
    Colour(232, 138, 28),   // o orange
    Colour(46, 158, 62),    // G green
    Colour(140, 210, 122),  // L light green
    Colour(236, 190, 150),  // p pale wood
    Colour(40, 170, 190),   // c cyan
};

BYTE PaletteIndex(char letter)
{
    size_t index = kIconLetters.find(letter);
    return BYTE(index == std::string_view::npos ? 0 : index);
}

HBITMAP MakeEightBitSection(int width, int height, BYTE** bits, LONG* stride)
{
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * 256, 0);
    auto* header = reinterpret_cast<BITMAPINFO*>(info.data());
    header->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header->bmiHeader.biWidth = width;
    header->bmiHeader.biHeight = height;
    header->bmiHeader.biPlanes = 1;
    header->bmiHeader.biBitCount = 8;
    header->bmiHeader.biCompression = BI_RGB;
    header->bmiHeader.biClrUsed = kIconColours.size();
    std::memcpy(header->bmiColors, kIconColours.data(), sizeof(kIconColours));
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, header, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap) return nullptr;
    *bits = static_cast<BYTE*>(pixels);
    *stride = DibStride(width, 8);
    return bitmap;
}

}  // namespace

IconCell CellFromMap(const std::array<std::string_view, kIconSize>& rows)
{
    IconCell cell;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize && size_t(x) < rows[size_t(y)].size(); ++x)
            cell.At(x, y) = rows[size_t(y)][size_t(x)];
    return cell;
}

IconCell Mirrored(const IconCell& cell)
{
    IconCell out;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) out.At(kIconSize - 1 - x, y) = cell.At(x, y);
    return out;
}

IconCell Greyed(const IconCell& cell)
{
    IconCell out;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x)
            if (cell.At(x, y) != '.' && x + 1 < kIconSize && y + 1 < kIconSize) out.At(x + 1, y + 1) = 'w';
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x)
            if (cell.At(x, y) != '.') out.At(x, y) = cell.At(x, y) == 'k' || cell.At(x, y) == 'n' ? 'd' : 'g';
    return out;
}

void FillArrowHead(IconCell& cell, int x0, int cy, int halfHeight, int dx, char fill, char edge)
{
    for (int step = 0; step <= halfHeight; ++step) {
        const int x = x0 + dx * step;
        const int reach = halfHeight - step;
        for (int y = cy - reach; y <= cy + reach; ++y) {
            if (x < 0 || x >= kIconSize || y < 0 || y >= kIconSize) continue;
            const bool border = step == 0 || y == cy - reach || y == cy + reach;
            cell.At(x, y) = border ? edge : fill;
        }
    }
}

void FillBox(IconCell& cell, int left, int top, int right, int bottom, char fill, char edge)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            cell.At(x, y) = (x == left || x == right || y == top || y == bottom) ? edge : fill;
}

HBITMAP MakeIconStrip(const IconCell* cells, int count)
{
    BYTE* bits = nullptr;
    LONG stride = 0;
    HBITMAP bitmap = MakeEightBitSection(kIconSize * count, kIconSize, &bits, &stride);
    if (!bitmap) return nullptr;
    for (int i = 0; i < count; ++i)
        for (int y = 0; y < kIconSize; ++y)
            for (int x = 0; x < kIconSize; ++x)
                bits[(kIconSize - 1 - y) * stride + i * kIconSize + x] = PaletteIndex(cells[i].At(x, y));
    return bitmap;
}

HBITMAP MakeLetterBitmap(int width, int height, std::string_view letters)
{
    if (letters.size() < size_t(width) * size_t(height)) return nullptr;
    BYTE* bits = nullptr;
    LONG stride = 0;
    HBITMAP bitmap = MakeEightBitSection(width, height, &bits, &stride);
    if (!bitmap) return nullptr;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bits[(height - 1 - y) * stride + x] = PaletteIndex(letters[size_t(y * width + x)]);
    return bitmap;
}

HBITMAP MakeDoubledIcon(const IconCell& cell)
{
    constexpr int kSize = kIconSize * 2;
    BYTE* bits = nullptr;
    LONG stride = 0;
    HBITMAP bitmap = MakeEightBitSection(kSize, kSize, &bits, &stride);
    if (!bitmap) return nullptr;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) bits[(kSize - 1 - y) * stride + x] = PaletteIndex(cell.At(x / 2, y / 2));
    return bitmap;
}
