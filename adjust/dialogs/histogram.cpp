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

Histogram ComputeHistogram(const DibImage& image)
{
    Histogram bins{};
    if (!image.bits || !image.header) return bins;
    const int depth = ImageBitsPerPixel(image);
    if (depth == 8) {
        std::array<uint8_t, 256> levels{};  // entries past the palette stay black
        const RGBQUAD* palette = ImagePalette(image);
        const int entries = std::min(ImagePaletteSize(image), 256);
        for (int i = 0; palette && i < entries; ++i)
            levels[size_t(i)] = Luminance(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
        CountRows<1>(image, [&levels](const BYTE* p) { return levels[*p]; }, bins);
    } else if (depth == 24) {
        CountRows<3>(image, [](const BYTE* p) { return Luminance(p[2], p[1], p[0]); }, bins);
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
