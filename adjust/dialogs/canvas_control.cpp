/*
 * Shows the back buffer in an owner-drawn control and repaints it immediately after changes.
 */
#include "adjust/dialogs/canvas_control.h"

#include "platform/gdi/gdi.h"

void PaintCanvasControl(BackBuffer& canvas, const DRAWITEMSTRUCT& item)
{
    if (!canvas.Exists()) return;
    BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right - item.rcItem.left,
           item.rcItem.bottom - item.rcItem.top, canvas.MemoryDC(), 0, 0, SRCCOPY);
}

void RepaintNow(HWND control)
{
    // The control is not erased first; the blit paints over it.
    InvalidateRect(control, nullptr, FALSE);
    UpdateWindow(control);
}
