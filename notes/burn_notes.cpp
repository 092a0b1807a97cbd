/*
 * Selects the copy's bitmap into a memory DC, has the notes draw on it at the part's origin, then
 * restores and frees the DC; with no notes the copy is left untouched.
 */
#include "notes/burn_notes.h"

#include "platform/gdi/gdi.h"

bool BurnNotes(DrawNotes& notes, DibImage& part, POINT origin, SIZE picture)
{
    if (notes.Objects().empty()) return true;
    if (!part.bitmap) return false;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    HGDIOBJ previous = SelectObject(dc, part.bitmap);
    notes.DrawInPicture(dc, picture, origin);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return true;
}
