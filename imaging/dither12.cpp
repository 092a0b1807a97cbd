#include "imaging/dither12.h"

#include "imaging/codec_registry.h"
#include "imaging/codec_state.h"
#include "imaging/dib_image.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kFraction = 22;                 // fractional bits of the error arithmetic
constexpr int32_t kLowest = 255 << 14;        // 0x3FC000
constexpr int32_t kHighest = 255 << kFraction; // 0x3FC00000

bool IsGreyRamp(const DibImage& image)
{
    const RGBQUAD* palette = ImagePalette(image);
    const DWORD used = image.header->bmiHeader.biClrUsed;
    const int count = used ? int(std::min<DWORD>(used, 256)) : 256;
    for (int i = 0; i < count; ++i)
        if (palette[i].rgbBlue != i || palette[i].rgbGreen != i || palette[i].rgbRed != i) return false;
    return true;
}

// Dithers one row in place. `current` holds this row's incoming error per scan position
// (cell 1 … width, one spare at each end); `next` receives the error for the row below, written
// in reverse order because the row below is scanned in the other direction.
void DitherRow(BYTE* row, const BYTE* source, int width, int bytesPerPixel, bool leftToRight,
               int32_t* current, int32_t* next)
{
    const int channels = bytesPerPixel == 1 ? 1 : 3;
    std::fill_n(next + size_t(width) * 3, 6, 0);  // the cells the first pixel adds to
    for (int p = 0; p < width; ++p) {
        const int x = leftToRight ? p : width - 1 - p;
        const int below = width - 1 - p + 1;  // this pixel's cell in the next row's scan order
        for (int c = 0; c < channels; ++c) {
            const int32_t source_byte = source[x * bytesPerPixel + c];
            int32_t v = current[(p + 1) * 3 + c] + (source_byte << kFraction);
            v = std::clamp(v, kLowest, kHighest);
            const int32_t out = (v >> kFraction) & 0xF0;
            const int32_t e = (v - (out << kFraction)) >> 4;
            row[x * bytesPerPixel + c] = BYTE(out);
            current[(p + 2) * 3 + c] += 7 * e;
            next[below * 3 + c] += 5 * e;
            next[(below + 1) * 3 + c] += 3 * e;
            next[(below - 1) * 3 + c] = e;
        }
    }
}

}  // namespace

void Dither12(CodecRegistry& registry, LoadedImage& loaded)
{
    std::lock_guard lock(CodecLock());
    const DibImage& image = loaded.image;
    const int bpp = ImageBitsPerPixel(image);
    if (!image.bits || !(bpp == 24 || (bpp == 8 && IsGreyRamp(image)))) return;
    const int width = ImageWidth(image), height = ImageHeight(image);
    const int bytesPerPixel = bpp / 8;

    Dither12State& state = registry.dither;
    const size_t cells = size_t(width) * 3 + 6;
    for (auto& errors : state.errorRows) {
        if (errors.size() < cells) errors.resize(cells);
        std::fill_n(errors.begin(), cells, 0);
    }
    const size_t rowBytes = size_t(width) * size_t(bytesPerPixel);
    if (state.scratch.size() < rowBytes) state.scratch.resize(rowBytes);

    for (int y = 0; y < height && !LoadAborted(); ++y) {
        BYTE* row = ImageRow(image, y);
        std::memcpy(state.scratch.data(), row, rowBytes);
        int32_t* current = state.errorRows[y & 1].data();
        int32_t* next = state.errorRows[(y + 1) & 1].data();
        DitherRow(row, state.scratch.data(), width, bytesPerPixel, (y & 1) == 0, current, next);
    }
}
