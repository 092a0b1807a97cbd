#include "adjust/dialogs/histogram.h"

#include "adjust/luminance.h"

#include <algorithm>
#include <functional>

namespace {

// Four partial counts, summed at the end: neighbouring pixels of the same level would otherwise
// wait on each other's increment of one counter.
using PartialCounts = std::array<std::array<uint32_t, 256>, 4>;

void AddPartials(const PartialCounts& partial, Histogram& bins)
{
    for (const auto& counts : partial)
        for (size_t i = 0; i < 256; ++i) bins[i] += counts[i];
}

// Counts each row's pixels through `levelOf`, which turns the bytes of one pixel into its
// level. Rows are flushed into 64-bit bins often enough that no 32-bit counter can overflow.
template <int BytesPerPixel, typename LevelOf>
void CountRows(const DibImage& image, LevelOf levelOf, Histogram& bins)
{
    const int width = ImageWidth(image), height = ImageHeight(image);
    PartialCounts partial{};
    uint64_t pending = 0;
    for (int y = 0; y < height; ++y) {
        const BYTE* p = ImageRow(image, y);
        int x = 0;
        for (; x + 4 <= width; x += 4, p += 4 * BytesPerPixel) {
            ++partial[0][levelOf(p)];
            ++partial[1][levelOf(p + BytesPerPixel)];
            ++partial[2][levelOf(p + 2 * BytesPerPixel)];
            ++partial[3][levelOf(p + 3 * BytesPerPixel)];
        }
        for (; x < width; ++x, p += BytesPerPixel) ++partial[0][levelOf(p)];
        pending += uint64_t(width);
        if (pending > 0xC0000000u) {
            AddPartials(partial, bins);
            partial = PartialCounts{};
            pending = 0;
        }
    }
    AddPartials(partial, bins);
}

}  // namespace

// The channel weights of Luminance, looked up, and its division by 1000 as a multiply and a
// shift that is exact for every sum three bytes can give (up to 255,000).
struct LuminanceTables {
    uint32_t red[256], green[256], blue[256];
    LuminanceTables()
    {
        for (uint32_t v = 0; v < 256; ++v) red[v] = 299 * v, green[v] = 587 * v, blue[v] = 114 * v;
    }
    uint8_t Level(const BYTE* p) const
    {
        return uint8_t((uint64_t(blue[p[0]] + green[p[1]] + red[p[2]]) * 268436u) >> 28);
    }
};

Histogram ComputeHistogram(const DibImage& image)
{
    Histogram bins{};
    if (!image.bits || !image.header) return bins;
    const int depth = ImageBitsPerPixel(image);
    if (depth == 8) {
        // The indexes are counted first; their palette levels are added up afterwards.
        Histogram indexes{};
        CountRows<1>(image, [](const BYTE* p) { return *p; }, indexes);
        std::array<uint8_t, 256> levels{};  // entries past the palette stay black
        const RGBQUAD* palette = ImagePalette(image);
        const int entries = std::min(ImagePaletteSize(image), 256);
        for (int i = 0; palette && i < entries; ++i)
            levels[size_t(i)] = Luminance(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
        for (size_t i = 0; i < 256; ++i) bins[levels[i]] += indexes[i];
    } else if (depth == 24) {
        static const LuminanceTables tables;
        CountRows<3>(image, [](const BYTE* p) { return tables.Level(p); }, bins);
    }
    return bins;
}

uint64_t FlattenPeaks(Histogram& bins)
{
    std::array<uint64_t, 256> sorted = bins;
    std::nth_element(sorted.begin(), sorted.begin() + 5, sorted.end(), std::greater<uint64_t>());
    const uint64_t sixth = sorted[5];
    for (uint64_t& count : bins) count = std::min(count, sixth);
    return sixth;
}
