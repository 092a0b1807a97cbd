// Lines and filled shapes. Shapes are built from horizontal spans per row, so the brush fills
// the inside and the pen the edge without overlap, and right/bottom edges are exclusive as the
// system draws them.
#include "platform/gdi/painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct RowSpan {
    int x0 = 0;
    int x1 = 0;  // exclusive; x0 == x1 means the row is empty
};

// Spans of the ellipse inscribed in [left, right) × [top, bottom), one per row.
std::vector<RowSpan> EllipseSpans(int left, int top, int right, int bottom)
{
    std::vector<RowSpan> spans(size_t(std::max(0, bottom - top)));
    const double a = (right - left) / 2.0;
    const double b = (bottom - top) / 2.0;
    const double cx = (left + right) / 2.0;
    const double cy = (top + bottom) / 2.0;
    for (int y = top; y < bottom; ++y) {
        const double dy = (y + 0.5 - cy) / b;
        const double hw = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        RowSpan& s = spans[size_t(y - top)];
        s.x0 = int(std::lround(cx - hw));
        s.x1 = int(std::lround(cx + hw));
        if (s.x1 <= s.x0) s.x1 = s.x0 + 1;
    }
    return spans;
}

std::vector<RowSpan> RoundRectSpans(int left, int top, int right, int bottom, int ew, int eh)
{
    ew = std::min(std::abs(ew), right - left);
    eh = std::min(std::abs(eh), bottom - top);
    std::vector<RowSpan> spans(size_t(std::max(0, bottom - top)), RowSpan{left, right});
    if (ew < 2 || eh < 2) return spans;
    const std::vector<RowSpan> corner = EllipseSpans(left, 0, left + ew, eh);
    const int half = eh / 2;
    for (int i = 0; i < half && i < int(spans.size()); ++i) {
        const int inset = corner[size_t(i)].x0 - left;
        spans[size_t(i)] = RowSpan{left + inset, right - inset};
        const int j = int(spans.size()) - 1 - i;
        const int insetBottom = corner[size_t(eh - 1 - i)].x0 - left;
        if (j >= half) spans[size_t(j)] = RowSpan{left + insetBottom, right - insetBottom};
    }
    return spans;
}

// Fills the inside with the brush and the outline (pixels with a 4-neighbour outside) with
// the pen.
void DrawSpans(Painter& p, int top, const std::vector<RowSpan>& spans)
{
    const bool pen = p.PenVisible();
    const bool brush = p.BrushVisible(p.Dc()->brush);
    const Ink penInk = p.PenInk();
    const Ink brushInk = p.BrushInk(p.Dc()->brush, true);
    const int n = int(spans.size());
    for (int i = 0; i < n; ++i) {
        const RowSpan s = spans[size_t(i)];
        if (s.x1 <= s.x0) continue;
        const int y = top + i;
        if (!pen) {
            if (brush) p.Span(y, s.x0, s.x1, brushInk);
            continue;
        }
        const RowSpan up = i > 0 ? spans[size_t(i - 1)] : RowSpan{};
        const RowSpan down = i + 1 < n ? spans[size_t(i + 1)] : RowSpan{};
        if (up.x1 <= up.x0 || down.x1 <= down.x0) {
            p.Span(y, s.x0, s.x1, penInk);
            continue;
        }
        const int innerLeft = std::max({s.x0 + 1, up.x0, down.x0});
        const int innerRight = std::min({s.x1 - 1, up.x1, down.x1});
        if (innerLeft >= innerRight) {
            p.Span(y, s.x0, s.x1, penInk);
            continue;
        }
        p.Span(y, s.x0, innerLeft, penInk);
        if (brush) p.Span(y, innerLeft, innerRight, brushInk);
        p.Span(y, innerRight, s.x1, penInk);
    }
}

void Normalise(int& left, int& top, int& right, int& bottom)
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}

bool DashOn(int style, int step)
{
    switch (style) {
    case PS_DASH: return step % 8 < 6;
    case PS_DOT: return step % 2 == 0;
    default: return true;
    }
}

// Bresenham from (x0, y0) towards (x1, y1), the end point excluded.
void DrawLine(Painter& p, int x0, int y0, int x1, int y1)
{
    if (!p.PenVisible()) return;
    const Pen* pen = PenFromHandle(p.Dc()->pen);
    const int style = pen ? pen->style : PS_SOLID;
    const int width = p.PenWidth();
    const Ink ink = p.PenInk();
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int step = 0;
    while (x0 != x1 || y0 != y1) {
        if (DashOn(style, step++)) {
            if (width == 1) p.Plot(x0, y0, ink);
            else p.Fill(RECT{x0 - width / 2, y0 - width / 2, x0 - width / 2 + width, y0 - width / 2 + width}, ink);
        }
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

}  // namespace

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    Painter p(dc);
    if (!p.Ok()) return CLR_INVALID;
    const Surface& s = p.Target().surface;
    const uint32_t raw = s.FromColor(color);
    Ink ink;
    ink.raw = raw;
    p.Plot(x, y, ink);
    return s.ToColor(raw);
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    DrawTarget target;
    if (!IsValidDc(dc) || !ResolveTarget(dc, target)) return CLR_INVALID;
    const int dx = x + target.origin.x;
    const int dy = y + target.origin.y;
    if (!RegionContains(target.clip, dx, dy)) return CLR_INVALID;
    return target.surface.ToColor(target.surface.Read(dx, dy));
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    if (!IsValidDc(dc)) return FALSE;
    if (previous) *previous = dc->position;
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    Painter p(dc);
    if (!p.Ok()) return FALSE;
    DrawLine(p, dc->position.x, dc->position.y, x, y);
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    Painter p(dc);
    if (!p.Ok() || !points || count < 2) return FALSE;
    for (int i = 1; i < count; ++i) DrawLine(p, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    Painter p(dc);
    if (!p.Ok() || !points || count < 2) return FALSE;
    if (p.BrushVisible(dc->brush)) {
        const Ink ink = p.BrushInk(dc->brush, true);
        int top = points[0].y, bottom = points[0].y;
        for (int i = 1; i < count; ++i) {
            top = std::min(top, int(points[i].y));
            bottom = std::max(bottom, int(points[i].y));
        }
        std::vector<double> crossings;
        for (int y = top; y < bottom; ++y) {
            const double yc = y + 0.5;
            crossings.clear();
            for (int i = 0; i < count; ++i) {
                const POINT a = points[i];
                const POINT b = points[(i + 1) % count];
                if ((a.y <= yc) == (b.y <= yc)) continue;
                crossings.push_back(a.x + (yc - a.y) * double(b.x - a.x) / double(b.y - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2)
                p.Span(y, int(std::ceil(crossings[i] - 0.5)), int(std::ceil(crossings[i + 1] - 0.5)), ink);
        }
    }
    for (int i = 0; i < count; ++i) {
        const POINT a = points[i];
        const POINT b = points[(i + 1) % count];
        DrawLine(p, a.x, a.y, b.x, b.y);
    }
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    Painter p(dc);
    if (!p.Ok()) return FALSE;
    Normalise(left, top, right, bottom);
    int inset = 0;
    if (p.PenVisible()) {
        inset = std::min(p.PenWidth(), std::max(1, std::min(right - left, bottom - top) / 2));
        const Ink ink = p.PenInk();
        p.Fill(RECT{left, top, right, top + inset}, ink);
        p.Fill(RECT{left, bottom - inset, right, bottom}, ink);
        p.Fill(RECT{left, top + inset, left + inset, bottom - inset}, ink);
        p.Fill(RECT{right - inset, top + inset, right, bottom - inset}, ink);
    }
    if (p.BrushVisible(dc->brush))
        p.Fill(RECT{left + inset, top + inset, right - inset, bottom - inset}, p.BrushInk(dc->brush, true));
    return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    Painter p(dc);
    if (!p.Ok()) return FALSE;
    Normalise(left, top, right, bottom);
    DrawSpans(p, top, RoundRectSpans(left, top, right, bottom, ellipseWidth, ellipseHeight));
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    Painter p(dc);
    if (!p.Ok()) return FALSE;
    Normalise(left, top, right, bottom);
    if (right - left < 1 || bottom - top < 1) return TRUE;
    const int width = p.PenVisible() ? p.PenWidth() : 1;
    if (width <= 1 || 2 * width >= std::min(right - left, bottom - top)) {
        DrawSpans(p, top, EllipseSpans(left, top, right, bottom));
        return TRUE;
    }
    // A wide pen: the ring between the outline and the ellipse inset by the pen's width, and the
    // brush inside it.
    const std::vector<RowSpan> outer = EllipseSpans(left, top, right, bottom);
    const std::vector<RowSpan> inner = EllipseSpans(left + width, top + width, right - width, bottom - width);
    const Ink penInk = p.PenInk();
    const bool brush = p.BrushVisible(p.Dc()->brush);
    const Ink brushInk = p.BrushInk(p.Dc()->brush, true);
    for (int i = 0; i < int(outer.size()); ++i) {
        const RowSpan o = outer[size_t(i)];
        const int j = i - width;
        if (j < 0 || j >= int(inner.size())) {
            p.Span(top + i, o.x0, o.x1, penInk);
            continue;
        }
        const RowSpan in = inner[size_t(j)];
        p.Span(top + i, o.x0, in.x0, penInk);
        if (brush) p.Span(top + i, in.x0, in.x1, brushInk);
        p.Span(top + i, in.x1, o.x1, penInk);
    }
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    Painter p(dc);
    if (!p.Ok() || !rect || !BrushFromHandle(brush)) return 0;
    if (p.BrushVisible(brush)) p.Fill(*rect, p.BrushInk(brush, false));
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    Painter p(dc);
    if (!p.Ok() || !rect || !BrushFromHandle(brush)) return 0;
    if (IsRectEmptyValue(*rect) || !p.BrushVisible(brush)) return 1;
    const Ink ink = p.BrushInk(brush, false);
    const RECT r = *rect;
    p.Fill(RECT{r.left, r.top, r.right, r.top + 1}, ink);
    p.Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, ink);
    p.Fill(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, ink);
    p.Fill(RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, ink);
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    Painter p(dc);
    if (!p.Ok() || !rect) return FALSE;
    p.Fill(*rect, p.InvertInk());
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    Painter p(dc);
    if (!p.Ok() || !rect || IsRectEmptyValue(*rect)) return FALSE;
    const Ink ink = p.InvertInk();
    const RECT r = *rect;
    // Every other pixel along the edge; inverting makes a second call restore the picture.
    for (int x = r.left; x < r.right; ++x) {
        if ((x + r.top) % 2 == 0) p.Plot(x, r.top, ink);
        if (r.bottom - 1 > r.top && (x + r.bottom - 1) % 2 == 0) p.Plot(x, r.bottom - 1, ink);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if ((r.left + y) % 2 == 0) p.Plot(r.left, y, ink);
        if (r.right - 1 > r.left && (r.right - 1 + y) % 2 == 0) p.Plot(r.right - 1, y, ink);
    }
    return TRUE;
}
