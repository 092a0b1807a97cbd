// The owner-drawn control both adjustment dialogs show their canvas in: it shows the top-left
// part of the dialog's back buffer, and is repainted at once after every change, so the picture
// keeps up with a dragged thumb.
#pragma once

#include "platform/controls/controls.h"
#include "view/back_buffer.h"

// WM_DRAWITEM of the control: the canvas from its top-left corner.
void PaintCanvasControl(BackBuffer& canvas, const DRAWITEMSTRUCT& item);
// Invalidates the control and paints it before returning.
void RepaintNow(HWND control);
