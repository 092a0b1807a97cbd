#include "notes/note_transform.h"

#include <algorithm>

int NoteTransform::QuarterTurns() const { return ((rotation % 360 + 360) % 360) / 90; }

POINT NoteTransform::TurnPixel(POINT p) const
{
    const LONG w = picture.cx, h = picture.cy;
    switch (QuarterTurns()) {
    case 1: return POINT{p.y, w - 1 - p.x};
    case 2: return POINT{w - 1 - p.x, h - 1 - p.y};
    case 3: return POINT{h - 1 - p.y, p.x};
    default: return p;
    }
}

POINT NoteTransform::TurnCorner(POINT p) const
{
    const LONG w = picture.cx, h = picture.cy;
    switch (QuarterTurns()) {
    case 1: return POINT{p.y, w - p.x};
    case 2: return POINT{w - p.x, h - p.y};
    case 3: return POINT{h - p.y, p.x};
    default: return p;
    }
}

POINT NoteTransform::UnturnPixel(POINT p) const
{
    const LONG w = picture.cx, h = picture.cy;
    switch (QuarterTurns()) {
    case 1: return POINT{w - 1 - p.y, p.x};
    case 2: return POINT{w - 1 - p.x, h - 1 - p.y};
    case 3: return POINT{p.y, h - 1 - p.x};
    default: return p;
    }
}

POINT NoteTransform::ShownToScreen(POINT shown) const
{
    return POINT{LONG(float(shown.x - imageOrigin.x) * scale) + screenOrigin.x,
                 LONG(float(shown.y - imageOrigin.y) * scale) + screenOrigin.y};
}

POINT NoteTransform::ToScreen(POINT image) const { return ShownToScreen(TurnPixel(image)); }

POINT NoteTransform::ToImage(POINT screen) const
{
    const float s = scale > 0.0f ? scale : 1.0f;
    const POINT shown{LONG(float(screen.x - screenOrigin.x) / s) + imageOrigin.x,
                      LONG(float(screen.y - screenOrigin.y) / s) + imageOrigin.y};
    return UnturnPixel(shown);
}

RECT NoteTransform::ToScreen(POINT position, SIZE size) const
{
    const POINT a = ShownToScreen(TurnCorner(position));
    const POINT b = ShownToScreen(TurnCorner(POINT{position.x + size.cx, position.y + size.cy}));
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
