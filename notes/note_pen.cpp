/*
 * Selects a pen and brush into a device context for the life of the object, and on destruction
 * puts the previous ones back and deletes only the objects it created itself.
 */
#include "notes/note_pen.h"

#include "notes/note_object.h"
#include "platform/gdi/gdi.h"

NotePen::NotePen(HDC dc, COLORREF colour, int32_t width, COLORREF fill) : dc_(dc)
{
    if (colour != kNoColour) pen_ = CreatePen(PS_SOLID, width, colour);
    if (fill != kNoColour) brush_ = CreateSolidBrush(fill);
    // A missing pen or brush is replaced by the stock null pen or hollow brush, so the outline or
    // fill is left out rather than drawn with whatever the context held before.
    previousPen_ = SelectObject(dc, pen_ ? pen_ : GetStockObject(NULL_PEN));
    previousBrush_ = SelectObject(dc, brush_ ? brush_ : GetStockObject(HOLLOW_BRUSH));
}

NotePen::~NotePen()
{
    // The previous objects go back in before deletion, because the created pen and brush must no
    // longer be selected when they are deleted.
    SelectObject(dc_, previousPen_);
    SelectObject(dc_, previousBrush_);
    if (pen_) DeleteObject(pen_);
    if (brush_) DeleteObject(brush_);
}
