// Block copies, nearest-neighbour stretch copies and copies from caller-owned DIB bits.
#include "platform/gdi/painter.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A copy of a source rectangle when source and destination share pixels, so an overlapping
// copy reads the picture as it was before the copy began.
struct Snapshot {
    std::vector<uint8_t> bytes;
    std::vector<RGBQUAD> palette;
    Surface surface;
};

Surface Detach(const Surface& source, Snapshot& snapshot)
{
    snapshot.bytes.assign(source.bits, source.bits + size_t(source.stride) * size_t(source.height));
    if (source.palette) snapshot.palette.assign(source.palette, source.palette + source.paletteSize);
    snapshot.surface = source;
    snapshot.surface.bits = snapshot.bytes.data();
    snapshot.surface.palette = snapshot.palette.data();
    return snapshot.surface;
}

// Converts source raw values to destination raw values, with a table for palette sources.
class Converter {
public:
    Converter(const Surface& from, const Surface& to) : from_(from), to_(to), same_(from.SameFormat(to))
    {
        if (!same_ && from.format == PixelFormat::Indexed) {
            table_.resize(size_t(1) << from.bpp);
            for (size_t i = 0; i < table_.size(); ++i) table_[i] = to.FromColor(from.ToColor(uint32_t(i)));
        }
    }
    uint32_t operator()(uint32_t raw)
    {
        if (same_) return raw;
        if (!table_.empty()) return table_[raw];
        if (raw != lastIn_ || !haveLast_) {
            lastIn_ = raw;
            lastOut_ = to_.FromColor(from_.ToColor(raw));
            haveLast_ = true;
        }
        return lastOut_;
    }

private:
    const Surface& from_;
    const Surface& to_;
    bool same_;
    std::vector<uint32_t> table_;
    uint32_t lastIn_ = 0, lastOut_ = 0;
    bool haveLast_ = false;
};

bool UsesSource(DWORD rop)
{
    return rop != PATCOPY && rop != PATINVERT && rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS;
}

bool UsesPattern(DWORD rop) { return rop == PATCOPY || rop == PATINVERT; }

uint32_t Combine(DWORD rop, uint32_t d, uint32_t s, uint32_t pattern, uint32_t mask, uint32_t black, uint32_t white)
{
    switch (rop) {
    case SRCPAINT: return (d | s) & mask;
    case SRCAND: return d & s;
    case SRCINVERT: return (d ^ s) & mask;
    case NOTSRCCOPY: return ~s & mask;
    case DSTINVERT: return ~d & mask;
    case PATCOPY: return pattern;
    case PATINVERT: return (d ^ pattern) & mask;
    case BLACKNESS: return black;
    case WHITENESS: return white;
    default: return s;
    }
}

// Blue, green, red bytes to 5-6-5 words, as Surface::FromColor rounds them (the top bits).
void ConvertBgrTo565(uint16_t* to, const uint8_t* from, int count)
{
    for (int i = 0; i < count; ++i, from += 3)
        to[i] = uint16_t(((from[2] >> 3) << 11) | ((from[1] >> 2) << 5) | (from[0] >> 3));
}

struct Span1D {
    int start;   // first destination (or source) coordinate
    int length;  // always positive
};

Span1D Normalised(int start, int extent) { return extent < 0 ? Span1D{start + extent, -extent} : Span1D{start, extent}; }

// The general copy: destination rectangle (surface coordinates, any sign) from a source
// rectangle (source surface coordinates, any sign); opposite signs mirror.
void CopyPixels(Painter& p, int x, int y, int width, int height, const Surface* source, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop)
{
    const Surface& dst = p.Target().surface;
    const Span1D dx = Normalised(x, width), dy = Normalised(y, height);
    const Span1D sx = Normalised(srcX, srcWidth), sy = Normalised(srcY, srcHeight);
    if (dx.length == 0 || dy.length == 0) return;
    const bool mirrorX = (width < 0) != (srcWidth < 0);
    const bool mirrorY = (height < 0) != (srcHeight < 0);
    const bool needSource = UsesSource(rop);
    if (needSource && (!source || sx.length == 0 || sy.length == 0)) return;

    Snapshot snapshot;
    Surface src = needSource ? *source : Surface{};
    if (needSource && src.bits == dst.bits) src = Detach(src, snapshot);
    Converter convert(needSource ? src : dst, dst);
    const Ink patternInk = UsesPattern(rop) ? p.BrushInk(p.Dc()->brush, false) : Ink{};
    const uint32_t mask = dst.RawMask();
    const uint32_t black = dst.FromColor(RGB(0, 0, 0)), white = dst.FromColor(RGB(255, 255, 255));
    const bool oneToOne = needSource && rop == SRCCOPY && sx.length == dx.length && sy.length == dy.length &&
                          !mirrorX && !mirrorY;
    const bool straightCopy = oneToOne && src.SameFormat(dst) && dst.bpp >= 8;
    // Pictures drawn off screen at 24 bits reach the 5-6-5 screen a whole row at a time.
    const bool bgrToScreen = oneToOne && src.format == PixelFormat::Bgr24 && dst.format == PixelFormat::Rgb565;

    std::vector<int> columns(size_t(dx.length));
    for (int i = 0; i < dx.length; ++i) {
        const int k = int(int64_t(i) * sx.length / dx.length);
        columns[size_t(i)] = sx.start + (mirrorX ? sx.length - 1 - k : k);
    }
    for (const RECT& clip : p.Target().clip) {
        const RECT area = IntersectRects(clip, RECT{dx.start, dy.start, dx.start + dx.length, dy.start + dy.length});
        if (IsRectEmptyValue(area)) continue;
        bool touched = false;
        for (int ty = area.top; ty < area.bottom; ++ty) {
            const int j = ty - dy.start;
            const int k = int(int64_t(j) * sy.length / dy.length);
            const int syRow = sy.start + (mirrorY ? sy.length - 1 - k : k);
            if (needSource && (syRow < 0 || syRow >= src.height)) continue;
            if (straightCopy || bgrToScreen) {
                int from = area.left, to = area.right;
                const int s0 = columns[size_t(from - dx.start)];
                const int clipLeft = std::max(0, -s0), clipRight = std::max(0, s0 + (to - from) - src.width);
                from += clipLeft;
                to -= clipRight;
                if (from >= to) continue;
                const int first = columns[size_t(from - dx.start)];
                if (bgrToScreen) {
                    ConvertBgrTo565(reinterpret_cast<uint16_t*>(dst.Row(ty)) + from, src.Row(syRow) + size_t(first) * 3, to - from);
                } else {
                    const int bytes = dst.bpp / 8;
                    std::memcpy(dst.Row(ty) + size_t(from) * bytes, src.Row(syRow) + size_t(first) * bytes, size_t(to - from) * bytes);
                }
                touched = true;
                continue;
            }
            for (int tx = area.left; tx < area.right; ++tx) {
                uint32_t s = 0;
                if (needSource) {
                    const int sxCol = columns[size_t(tx - dx.start)];
                    if (sxCol < 0 || sxCol >= src.width) continue;
                    s = convert(src.Read(sxCol, syRow));
                }
                const uint32_t d = dst.Read(tx, ty);
                const uint32_t pattern = UsesPattern(rop) ? p.Apply(patternInk, tx, ty, d) : 0;
                dst.Write(tx, ty, Combine(rop, d, s, pattern, mask, black, white));
            }
            touched = true;
        }
        if (touched) p.Touch(area.left, area.top, area.right, area.bottom);
    }
}

bool SourceOf(HDC src, DrawTarget& target)
{
    return src && IsValidDc(src) && ResolveTarget(src, target);
}

}  // namespace

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop)
{
    Painter p(dest);
    if (!p.Ok()) return FALSE;
    DrawTarget source;
    const bool needSource = UsesSource(rop);
    if (needSource && !SourceOf(src, source)) return FALSE;
    const POINT o = p.Target().origin;
    CopyPixels(p, x + o.x, y + o.y, width, height, needSource ? &source.surface : nullptr, srcX + source.origin.x,
               srcY + source.origin.y, srcWidth, srcHeight, rop);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop)
{
    return StretchBlt(dest, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    if (UsesSource(rop)) return FALSE;
    return StretchBlt(dc, x, y, width, height, nullptr, 0, 0, width, height, rop);
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                  const void* bits, const BITMAPINFO* info, UINT, DWORD rop)
{
    Painter p(dc);
    const Surface source = SurfaceOfBits(info, bits);
    if (!p.Ok() || !source.Valid()) return 0;
    // Rows of a bottom-up DIB are counted from the bottom.
    const int top = source.bottomUp ? source.height - srcY - srcHeight : srcY;
    const POINT o = p.Target().origin;
    CopyPixels(p, x + o.x, y + o.y, width, height, &source, srcX, top, srcWidth, srcHeight, rop);
    return std::abs(height);
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT)
{
    Painter p(dc);
    Surface band = SurfaceOfBits(info, bits);
    if (!p.Ok() || !band.Valid() || scanLines == 0) return 0;
    const UINT totalRows = UINT(band.height);
    if (startScan >= totalRows) return 0;
    scanLines = std::min(scanLines, totalRows - startScan);
    // The bits hold rows startScan … startScan + scanLines − 1 of the whole picture.
    band.height = int(scanLines);
    int top = band.bottomUp ? int(startScan + scanLines) - srcY - int(height) : srcY - int(startScan);
    const POINT o = p.Target().origin;
    CopyPixels(p, x + o.x, y + o.y, int(width), int(height), &band, srcX, top, int(width), int(height), SRCCOPY);
    return int(scanLines);
}
