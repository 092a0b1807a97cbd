/*
 * Draws, hit-tests, stores and drags out rectangle and ellipse notes. Draw and HitTest both map
 * the stored area through the same transform, so the hit area matches the drawn one. The payload
 * is three 32-bit values, which is the 12 that PayloadLength reports.
 */
#include "notes/note_shape.h"

#include "notes/note_pen.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cstdlib>

void NoteShape::Draw(HDC dc, const NoteTransform& transform)
{
    // The width follows the zoom: a width of 3 at scale 2 draws 6 pixels, and ScaleLength caps the
    // result at 512.
    NotePen pen(dc, penColour, transform.ScaleLength(penWidth), fillColour);
    const RECT r = transform.ToScreen(position, size);
    if (Kind() == NOTE_ELLIPSE) Ellipse(dc, r.left, r.top, r.right, r.bottom);
    else Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

bool NoteShape::HitTest(POINT p, const NoteTransform& transform) const
{
    const RECT r = transform.ToScreen(position, size);
    // The comparisons are strict, so the rectangle's own edge pixels do not count as a hit.
    return p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom;
}

void NoteShape::WritePayload(NoteWriter& out) const
{
    out.I32(int32_t(penColour));
    out.I32(int32_t(fillColour));
    out.I32(penWidth);
}

bool NoteShape::ReadPayload(NoteReader& in)
{
    penColour = COLORREF(in.I32());
    fillColour = COLORREF(in.I32());
    penWidth = in.I32();
    return !in.Failed();
}

void NoteShape::Track(UINT message, POINT image)
{
    if (message == WM_LBUTTONDOWN) {
        // Button down fixes the anchor. Each later message spans the area between the anchor and
        // the pen, so a drag left or up still gives a positive size. For example, anchor (10,10)
        // and pen (4,20) give position (4,10) and size (6,10).
        anchor_ = position = image;
        size = SIZE{0, 0};
        return;
    }
    position = POINT{std::min(anchor_.x, image.x), std::min(anchor_.y, image.y)};
    size = SIZE{std::abs(anchor_.x - image.x), std::abs(anchor_.y - image.y)};
}
