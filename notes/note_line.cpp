/*
 * Draws, hit-tests, stores and records freehand strokes. Track collects image points while the pen
 * is down, and Finish makes them relative to their top-left corner; ScreenPoints adds the position
 * back and maps each point for drawing and hit testing. The payload holds pen colour, fill colour,
 * width, a point count, then x and y pairs.
 */
#include "notes/note_line.h"

#include "notes/note_pen.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cstdlib>

namespace {

// How near the pen must come to a stroke to touch it, in client pixels.
constexpr int kHitDistance = 8;

// Ends included: a pen right on a corner of the stroke touches it.
bool Between(LONG v, LONG a, LONG b) { return std::min(a, b) <= v && v <= std::max(a, b); }

bool SegmentTouched(POINT p, POINT a, POINT b)
{
    // A vertical segment is tested by x distance alone; other segments use the line y = k·x + m
    // through a and b, measured both along x and along y, so steep and shallow segments are both
    // caught.
    if (a.x == b.x) return std::abs(a.x - p.x) < kHitDistance && Between(p.y, a.y, b.y);
    const float k = float(b.y - a.y) / float(b.x - a.x);
    const float m = float(a.y) - k * float(a.x);
    // The between tests come first: they keep the divisions inside the segment, and a flat
    // segment (k = 0) never divides.
    if (k != 0.0f && Between(p.y, a.y, b.y) && std::abs(p.x - LONG((float(p.y) - m) / k)) < kHitDistance)
        return true;
    return Between(p.x, a.x, b.x) && std::abs(p.y - LONG(float(p.x) * k + m)) < kHitDistance;
}

}  // namespace

std::vector<POINT> NoteLine::ScreenPoints(const NoteTransform& transform) const
{
    std::vector<POINT> out;
    out.reserve(points.size());
    for (const POINT& p : points) out.push_back(transform.ToScreen(int64_t(p.x) + position.x, int64_t(p.y) + position.y));
    return out;
}

void NoteLine::Draw(HDC dc, const NoteTransform& transform)
{
    // A single point makes no segment, so it is neither drawn nor hit.
    if (points.size() < 2) return;
    NotePen pen(dc, penColour, transform.ScaleLength(penWidth), kNoColour);
    const std::vector<POINT> screen = ScreenPoints(transform);
    Polyline(dc, screen.data(), int(screen.size()));
}

bool NoteLine::HitTest(POINT p, const NoteTransform& transform) const
{
    if (points.size() < 2) return false;
    const std::vector<POINT> screen = ScreenPoints(transform);
    for (size_t i = 1; i < screen.size(); ++i)
        if (SegmentTouched(p, screen[i - 1], screen[i])) return true;
    return false;
}

void NoteLine::WritePayload(NoteWriter& out) const
{
    out.I32(int32_t(penColour));
    out.I32(int32_t(fillColour));
    out.I32(penWidth);
    out.U32(uint32_t(points.size()));
    for (const POINT& p : points) {
        out.I32(p.x);
        out.I32(p.y);
    }
}

bool NoteLine::ReadPayload(NoteReader& in)
{
    penColour = COLORREF(in.I32());
    fillColour = COLORREF(in.I32());
    penWidth = in.I32();
    const uint32_t count = in.U32();
    // Each point takes 8 bytes, so a count claiming more than is left is refused before resizing:
    // with 40 bytes remaining, at most 5 points pass.
    if (in.Failed() || count > in.Remaining() / 8) return false;
    points.resize(count);
    for (POINT& p : points) {
        p.x = in.I32();
        p.y = in.I32();
    }
    return !in.Failed();
}

void NoteLine::Track(UINT message, POINT image)
{
    // Pen down starts the stroke afresh; points past kMaxPoints are dropped, and TrackCurrent
    // continues the stroke in a new line.
    if (message == WM_LBUTTONDOWN) points.clear();
    if (!IsFull()) points.push_back(image);
    if (message == WM_LBUTTONUP) Finish();
}

void NoteLine::Finish()
{
    LONG minX = 65535, minY = 65535, maxX = -65535, maxY = -65535;
    for (const POINT& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // With no points the bounds keep their starting values and nothing changes.
    if (points.empty()) return;
    position = POINT{minX, minY};
    size = SIZE{maxX - minX, maxY - minY};
    // Example: points (30,40) and (10,60) give position (10,40), size (20,20), and points (20,0)
    // and (0,20).
    for (POINT& p : points) p = POINT{p.x - minX, p.y - minY};
}
