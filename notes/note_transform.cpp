/*
 * Maps between stored picture pixels and client pixels. A stored point is turned by the view's
 * quarter turns, offset by the first visible shown pixel, scaled and truncated in single
 * precision, then shifted by the screen origin. ToImage runs these steps in reverse. Whole pixels
 * and rectangle corners are turned by different formulas, and every screen result is clamped so
 * that records with wild values stay drawable.
 */
#include "notes/note_transform.h"

#include <algorithm>
#include <cmath>

namespace {

// Coordinates from a stored record can be anything: on screen they are kept to what a drawing
// routine can take without walking millions of pixels.
constexpr double kScreenLimit = 32767.0;
// Pen widths and font heights beyond this mean nothing on the screen.
constexpr double kLengthLimit = 512.0;

// NaN becomes 0. Everything else is clamped to plus or minus the limit before the conversion to
// LONG.
LONG Clamped(double v, double limit)
{
    if (std::isnan(v)) return 0;
    return LONG(std::clamp(v, -limit, limit));
}

}  // namespace

// Negative and oversized angles are normalised: -90 gives 270, which is 3 turns, and 450 gives 1.
// Angles that are not multiples of 90 round down, so 100 gives 1.
int NoteTransform::QuarterTurns() const { return ((rotation % 360 + 360) % 360) / 90; }

int32_t NoteTransform::ScaleLength(int32_t length) const { return Clamped(double(length) * double(scale), kLengthLimit); }

NoteTransform::Point NoteTransform::TurnPixel(Point p) const
{
    const double w = picture.cx, h = picture.cy;
    switch (QuarterTurns()) {
    // A quarter turn sends pixel (x,y) to (y, w-1-x). For example, in a 4-wide picture, (0,2)
    // becomes (2,3).
    case 1: return Point{p.y, w - 1 - p.x};
    case 2: return Point{w - 1 - p.x, h - 1 - p.y};
    case 3: return Point{h - 1 - p.y, p.x};
    default: return p;
    }
}

NoteTransform::Point NoteTransform::TurnCorner(Point p) const
{
    const double w = picture.cx, h = picture.cy;
    switch (QuarterTurns()) {
    // Corners use w rather than w-1: the edges x and x+1 of pixel x map to w-x and w-x-1, which
    // bound the turned pixel w-1-x.
    case 1: return Point{p.y, w - p.x};
    case 2: return Point{w - p.x, h - p.y};
    case 3: return Point{h - p.y, p.x};
    default: return p;
    }
}

POINT NoteTransform::UnturnPixel(POINT p) const
{
    const LONG w = picture.cx, h = picture.cy;
    switch (QuarterTurns()) {
    // This inverts TurnPixel case by case. With shown (y, w-1-x), case 1 returns (w-1-(w-1-x), y)
    // = (x, y).
    case 1: return POINT{w - 1 - p.y, p.x};
    case 2: return POINT{w - 1 - p.x, h - 1 - p.y};
    case 3: return POINT{p.y, h - 1 - p.x};
    default: return p;
    }
}

// Truncated like the view's own layout arithmetic, which works in single precision.
POINT NoteTransform::ShownToScreen(Point shown) const
{
    // The truncation is toward zero. For example, shown 10, origin 7 and scale 1.5 give 4.5,
    // truncated to 4, plus the screen origin.
    const double x = double(std::trunc(float(shown.x - imageOrigin.x) * scale)) + screenOrigin.x;
    const double y = double(std::trunc(float(shown.y - imageOrigin.y) * scale)) + screenOrigin.y;
    return POINT{Clamped(x, kScreenLimit), Clamped(y, kScreenLimit)};
}

POINT NoteTransform::ToScreen(POINT image) const { return ToScreen(int64_t(image.x), int64_t(image.y)); }

POINT NoteTransform::ToScreen(int64_t x, int64_t y) const { return ShownToScreen(TurnPixel(Point{double(x), double(y)})); }

POINT NoteTransform::ToImage(POINT screen) const
{
    // A zero or negative scale is treated as 1 so the division stays defined.
    const float s = scale > 0.0f ? scale : 1.0f;
    const POINT shown{LONG(float(screen.x - screenOrigin.x) / s) + imageOrigin.x,
                      LONG(float(screen.y - screenOrigin.y) / s) + imageOrigin.y};
    return UnturnPixel(shown);
}

RECT NoteTransform::ToScreen(POINT position, SIZE size) const
{
    const Point from{double(position.x), double(position.y)};
    const Point to{double(position.x) + size.cx, double(position.y) + size.cy};
    const POINT a = ShownToScreen(TurnCorner(from));
    const POINT b = ShownToScreen(TurnCorner(to));
    // A turn can swap which corner is top-left, so the rectangle is rebuilt from the minima and
    // maxima.
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
