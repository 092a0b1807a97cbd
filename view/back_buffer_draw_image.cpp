// BackBuffer::DrawImage: nearest-neighbour scaling with quarter turns of only the visible part
// of the picture. Per paint one table of source rows and one of source columns is filled; the
// inner loops then cost one table look-up per pixel and one per channel.
#include "view/back_buffer.h"

#include "platform/gdi/dib_section.h"
#include "adjust/display_lookup_table.h"

#include <algorithm>
#include <cmath>

namespace {

// Ten fraction bits keep the column walk in integers.
constexpr int kFixedShift = 10;
constexpr float kFixedOne = float(1 << kFixedShift);

// Where the picture's palette colours end up, already through the display table: blue, green,
// red per index. Indexes the palette does not hold draw black.
struct ColourTable {
    BYTE bgr[256][3] = {};
};

void FillColourTable(ColourTable& colours, const BITMAPINFO& info, int depth, const DisplayLookup& lookup)
{
    const int capacity = 1 << depth;
    const DWORD used = info.bmiHeader.biClrUsed;
    const int count = used == 0 ? capacity : int(std::min<DWORD>(used, DWORD(capacity)));
    for (int i = 0; i < count; ++i) {
        const RGBQUAD& c = info.bmiColors[i];
        colours.bgr[i][0] = lookup[c.rgbBlue];
        colours.bgr[i][1] = lookup[c.rgbGreen];
        colours.bgr[i][2] = lookup[c.rgbRed];
    }
}

// Readers of one stored pixel u of a row, writing blue, green, red.
struct Read24Identity {
    void operator()(const BYTE* row, int32_t u, BYTE* out) const
    {
        const BYTE* p = row + size_t(u) * 3;
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
    }
};

struct Read24 {
    const DisplayLookup& lookup;
    void operator()(const BYTE* row, int32_t u, BYTE* out) const
    {
        const BYTE* p = row + size_t(u) * 3;
        out[0] = lookup[p[0]];
        out[1] = lookup[p[1]];
        out[2] = lookup[p[2]];
    }
};

// 16 bits: five bits each of red, green and blue (blue lowest), widened by repeating their top
// bits so that full intensity stays full.
struct Read16 {
    const DisplayLookup& lookup;
    static BYTE Widen(unsigned five) { return BYTE((five << 3) | (five >> 2)); }
    void operator()(const BYTE* row, int32_t u, BYTE* out) const
    {
        const unsigned v = unsigned(row[size_t(u) * 2]) | (unsigned(row[size_t(u) * 2 + 1]) << 8);
        out[0] = lookup[Widen(v & 31)];
        out[1] = lookup[Widen((v >> 5) & 31)];
        out[2] = lookup[Widen((v >> 10) & 31)];
    }
};

// Palette depths: the leftmost pixel of a byte is in its most significant bits.
template <int Depth>
struct ReadIndexed {
    const ColourTable& colours;
    void operator()(const BYTE* row, int32_t u, BYTE* out) const
    {
        constexpr int perByte = 8 / Depth;
        constexpr unsigned mask = (1u << Depth) - 1;
        const int shift = 8 - Depth * (1 + u % perByte);
        const unsigned index = (unsigned(row[u / perByte]) >> shift) & mask;
        const BYTE* c = colours.bgr[index];
        out[0] = c[0];
        out[1] = c[1];
        out[2] = c[2];
    }
};

// The part of the work that does not depend on the depth.
struct Walk {
    int left, top, width, height;  // destination in the buffer
    bool turned;                   // 90 or 270: destination columns pick source rows
    const BYTE* const* rows;
    const int32_t* columns;
};

template <typename Reader>
void Sample(const Walk& walk, const BackBuffer& buffer, const Reader& read)
{
    for (int j = 0; j < walk.height; ++j) {
        BYTE* out = buffer.PictureRow(walk.top + j) + size_t(walk.left) * 3;
        if (walk.turned) {
            const int32_t u = walk.columns[j];
            for (int i = 0; i < walk.width; ++i, out += 3) read(walk.rows[i], u, out);
        } else {
            const BYTE* row = walk.rows[j];
            for (int i = 0; i < walk.width; ++i, out += 3) read(row, walk.columns[i], out);
        }
    }
}

// The offset of step k of the floating-point walk; far beyond any picture it is only clamped.
int64_t FloatOffset(int k, float step)
{
    constexpr float kLimit = float(int64_t(1) << 40);
    return int64_t(std::clamp(float(k) * step, -kLimit, kLimit));
}

}  // namespace

bool BackBuffer::DrawImage(int left, int top, int width, int height, int sourceLeft, int sourceTop, int sourceWidth,
                           const BITMAPINFO* info, const BYTE* bits)
{
    if (!pixels_ || !info || !bits) return false;
    const int depth = info->bmiHeader.biBitCount;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16 && depth != 24) return false;
    const int32_t storedWidth = info->bmiHeader.biWidth, storedHeight = info->bmiHeader.biHeight;
    if (storedWidth <= 0 || storedHeight <= 0) return false;
    const size_t stride = size_t(DibStride(storedWidth, depth));

    if (left < 0 || top < 0 || left >= width_ || top >= height_) return false;
    // The scale is that of the whole destination; a destination running past the buffer is cut,
    // never squeezed.
    const int requestedWidth = width;
    if (width < 0 || left + width > width_) width = width_ - left;
    if (height < 0 || top + height > height_) height = height_ - top;
    if (width <= 0 || height <= 0 || sourceWidth <= 0) return false;
    const float step = float(sourceWidth) / float(requestedWidth > 0 ? requestedWidth : width);
    if (!std::isfinite(step)) return false;
    const int32_t fixedStep = int32_t(std::min(step * kFixedOne, float(INT32_MAX / 4)));

    const bool turned = rotation_ % 180 != 0;
    const int32_t r = rotation_;
    const auto storedRow = [&](int64_t v) {
        v = std::clamp<int64_t>(v, 0, storedHeight - 1);
        return bits + size_t(storedHeight - 1 - v) * stride;
    };
    const auto storedColumn = [&](int64_t u) { return int32_t(std::clamp<int64_t>(u, 0, storedWidth - 1)); };
    // Displayed X runs along destination columns, displayed Y along destination rows; the walk
    // that picks source rows uses floating point, the one that picks columns fixed point.
    int64_t accumulator = 0;
    if (!turned) {
        for (int j = 0; j < height; ++j) {
            const int64_t y = int64_t(sourceTop) + FloatOffset(j, step);
            rowTable_[j] = storedRow(r == 0 ? y : storedHeight - 1 - y);
        }
        for (int i = 0; i < width; ++i, accumulator += fixedStep) {
            const int64_t x = int64_t(sourceLeft) + (accumulator >> kFixedShift);
            columnTable_[i] = storedColumn(r == 0 ? x : storedWidth - 1 - x);
        }
    } else {
        const bool quarter = r == 90 || r == -270;
        for (int i = 0; i < width; ++i) {
            const int64_t x = int64_t(sourceLeft) + FloatOffset(i, step);
            rowTable_[i] = storedRow(quarter ? x : storedHeight - 1 - x);
        }
        for (int j = 0; j < height; ++j, accumulator += fixedStep) {
            const int64_t y = int64_t(sourceTop) + (accumulator >> kFixedShift);
            columnTable_[j] = storedColumn(quarter ? storedWidth - 1 - y : y);
        }
    }

    const Walk walk{left, top, width, height, turned, rowTable_, columnTable_};
    const DisplayLookup& lookup = DisplayLookupTable();
    if (depth == 24) {
        if (IsIdentityLookup(lookup)) Sample(walk, *this, Read24Identity{});
        else Sample(walk, *this, Read24{lookup});
        return true;
    }
    if (depth == 16) {
        Sample(walk, *this, Read16{lookup});
        return true;
    }
    ColourTable colours;
    FillColourTable(colours, *info, depth, lookup);
    switch (depth) {
    case 1: Sample(walk, *this, ReadIndexed<1>{colours}); break;
    case 2: Sample(walk, *this, ReadIndexed<2>{colours}); break;
    case 4: Sample(walk, *this, ReadIndexed<4>{colours}); break;
    default: Sample(walk, *this, ReadIndexed<8>{colours}); break;
    }
    return true;
}
