#include "platform/gdi/painter.h"

#include <algorithm>

Painter::Painter(HDC dc) : dc_(dc)
{
    ok_ = IsValidDc(dc) && ResolveTarget(dc, target_);
    if (ok_) clipBounds_ = RegionBounds(target_.clip);
}

Painter::~Painter()
{
    if (ok_ && !IsRectEmptyValue(drawn_)) ReportDrawn(target_, drawn_);
}

void Painter::Touch(int x0, int y0, int x1, int y1)
{
    drawn_ = UnionRects(drawn_, IntersectRects(RECT{x0, y0, x1, y1}, clipBounds_));
}

bool Painter::PenVisible() const
{
    const Pen* pen = PenFromHandle(dc_->pen);
    return pen && pen->style != PS_NULL && dc_->rop2 != R2_NOP;
}

int Painter::PenWidth() const
{
    const Pen* pen = PenFromHandle(dc_->pen);
    return pen ? std::max(1, pen->width) : 1;
}

bool Painter::BrushVisible(HBRUSH brush) const
{
    const Brush* b = BrushFromHandle(brush);
    return b && !b->hollow;
}

Ink Painter::SolidInk(COLORREF color) const
{
    Ink ink;
    ink.raw = target_.surface.FromColor(color);
    return ink;
}

Ink Painter::InvertInk() const
{
    Ink ink;
    ink.mode = Ink::Mode::Not;
    return ink;
}

static Ink MixWithRop2(Ink ink, int rop2, const Surface& surface)
{
    switch (rop2) {
    case R2_BLACK: ink.pattern = nullptr; ink.raw = surface.FromColor(RGB(0, 0, 0)); break;
    case R2_WHITE: ink.pattern = nullptr; ink.raw = surface.FromColor(RGB(255, 255, 255)); break;
    case R2_NOT: ink.mode = Ink::Mode::Not; break;
    case R2_XORPEN: ink.mode = Ink::Mode::Xor; break;
    case R2_NOTXORPEN: ink.mode = Ink::Mode::NotXor; break;
    case R2_NOP: ink.mode = Ink::Mode::Nop; break;
    default: break;
    }
    return ink;
}

Ink Painter::PenInk() const
{
    const Pen* pen = PenFromHandle(dc_->pen);
    return MixWithRop2(SolidInk(pen ? pen->color : 0), dc_->rop2, target_.surface);
}

Ink Painter::BrushInk(HBRUSH brush, bool useRop2) const
{
    const Brush* b = BrushFromHandle(brush);
    Ink ink;
    if (!b) return ink;
    static thread_local Surface patternSurface;
    if (b->pattern) {
        patternSurface = SurfaceOfDib(*b->pattern);
        ink.pattern = &patternSurface;
        ink.patternOrigin = POINT{target_.origin.x + dc_->brushOrg.x, target_.origin.y + dc_->brushOrg.y};
    } else {
        ink.raw = target_.surface.FromColor(b->color);
    }
    return useRop2 ? MixWithRop2(ink, dc_->rop2, target_.surface) : ink;
}

uint32_t Painter::Apply(const Ink& ink, int x, int y, uint32_t dst) const
{
    uint32_t src = ink.raw;
    if (ink.pattern) {
        const Surface& p = *ink.pattern;
        int px = (x - ink.patternOrigin.x) % p.width;
        int py = (y - ink.patternOrigin.y) % p.height;
        if (px < 0) px += p.width;
        if (py < 0) py += p.height;
        const uint32_t raw = p.Read(px, py);
        src = p.SameFormat(target_.surface) ? raw : target_.surface.FromColor(p.ToColor(raw));
    }
    const uint32_t mask = target_.surface.RawMask();
    switch (ink.mode) {
    case Ink::Mode::Set: return src;
    case Ink::Mode::Not: return ~dst & mask;
    case Ink::Mode::Xor: return (dst ^ src) & mask;
    case Ink::Mode::NotXor: return ~(dst ^ src) & mask;
    case Ink::Mode::Nop: return dst;
    }
    return dst;
}

void Painter::SpanDevice(int y, int x0, int x1, const Ink& ink)
{
    if (!ok_ || x1 <= x0 || ink.mode == Ink::Mode::Nop) return;
    const Surface& s = target_.surface;
    for (const RECT& c : target_.clip) {
        if (y < c.top || y >= c.bottom) continue;
        const int a = std::max(x0, int(c.left));
        const int b = std::min(x1, int(c.right));
        if (a >= b) continue;
        Touch(a, y, b, y + 1);
        if (ink.mode == Ink::Mode::Set && !ink.pattern) {
            uint8_t* row = s.Row(y);
            if (s.bpp == 16) {
                std::fill(reinterpret_cast<uint16_t*>(row) + a, reinterpret_cast<uint16_t*>(row) + b, uint16_t(ink.raw));
                continue;
            }
            if (s.bpp == 8) {
                std::fill(row + a, row + b, uint8_t(ink.raw));
                continue;
            }
            for (int x = a; x < b; ++x) s.Write(x, y, ink.raw);
            continue;
        }
        for (int x = a; x < b; ++x) s.Write(x, y, Apply(ink, x, y, s.Read(x, y)));
    }
}

void Painter::Span(int y, int x0, int x1, const Ink& ink)
{
    SpanDevice(y + target_.origin.y, x0 + target_.origin.x, x1 + target_.origin.x, ink);
}

void Painter::Fill(const RECT& rect, const Ink& ink)
{
    const int top = std::max(rect.top + target_.origin.y, clipBounds_.top);
    const int bottom = std::min(rect.bottom + target_.origin.y, clipBounds_.bottom);
    for (int y = top; y < bottom; ++y)
        SpanDevice(y, rect.left + target_.origin.x, rect.right + target_.origin.x, ink);
}

void Painter::Plot(int x, int y, const Ink& ink)
{
    SpanDevice(y + target_.origin.y, x + target_.origin.x, x + target_.origin.x + 1, ink);
}

void Painter::Blend(int x, int y, COLORREF color, int alpha)
{
    if (!ok_ || alpha <= 0) return;
    const int dx = x + target_.origin.x;
    const int dy = y + target_.origin.y;
    if (!RegionContains(target_.clip, dx, dy)) return;
    const Surface& s = target_.surface;
    COLORREF out = color;
    if (alpha < 255) {
        const COLORREF under = s.ToColor(s.Read(dx, dy));
        auto mix = [alpha](int over, int base) { return BYTE((over * alpha + base * (255 - alpha) + 127) / 255); };
        out = RGB(mix(GetRValue(color), GetRValue(under)), mix(GetGValue(color), GetGValue(under)),
                  mix(GetBValue(color), GetBValue(under)));
    }
    s.Write(dx, dy, s.FromColor(out));
    Touch(dx, dy, dx + 1, dy + 1);
}

void Painter::LimitTo(const RECT& rect)
{
    const POINT o = target_.origin;
    IntersectRegion(target_.clip, RECT{rect.left + o.x, rect.top + o.y, rect.right + o.x, rect.bottom + o.y});
    clipBounds_ = RegionBounds(target_.clip);
}
